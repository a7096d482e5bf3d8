// Arbitrary text as a form's string-list property of a control's settings
// objects: the first byte picks the property, the rest is its lines
// (UTF-8). Text that reads is taken; written back and set again it gives
// the same text; text that does not read leaves the property as it was.
#include "FuzzApplication.h"

#include "button/VorevAvuLuxSmoothButton.h"
#include "listbox/VorevAvuLuxSmoothListBox.h"
#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include <QMetaProperty>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

namespace {

struct TTarget {
    QWidget* Control;
    QByteArray Property;
};

// Every string-list property of the controls, on controls made once.
const QList<TTarget>& Targets()
{
    static const QList<TTarget> targets = [] {
        QList<TTarget> out;
        for (QWidget* w : std::initializer_list<QWidget*> { new TVorevAvuLuxSmoothListBox,
                 new TVorevAvuLuxSmoothButton, new TVorevAvuLuxSmoothTabPage }) {
            w->resize(160, 120);
            const QMetaObject* meta = w->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i)
                if (meta->property(i).typeId() == QMetaType::QStringList)
                    out.append({ w, meta->property(i).name() });
        }
        return out;
    }();
    return targets;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    if (size < 1)
        return 0;
    const TTarget& t = Targets()[data[0] % Targets().size()];
    const QStringList lines
        = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split(u'\n');
    // A long collection only costs time (the count is capped by the reader).
    static const QRegularExpression count(QStringLiteral("Count\\s*=\\s*(\\d+)"));
    for (const QString& line : lines)
        if (const auto m = count.match(line); m.hasMatch() && m.captured(1).size() > 3)
            return 0;
    static bool refused = false;
    refused = false;
    // Only the controls' own report counts: a picture decoder's complaint
    // about damaged data is no refusal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& Text) {
        refused = refused || Text.contains(QLatin1String(" was left as it was: "));
    });
    const QStringList before = t.Control->property(t.Property).toStringList();
    t.Control->setProperty(t.Property, lines);
    const QStringList once = t.Control->property(t.Property).toStringList();
    const bool first = refused;
    t.Control->setProperty(t.Property, once);
    const QStringList twice = t.Control->property(t.Property).toStringList();
    qInstallMessageHandler(nullptr);
    // Refused text changes nothing; written text always reads back as itself.
    if ((first && once != before) || once != twice)
        std::abort();
    return 0;
}
