#include "drawing/VorevAvuGDIPPictureContainerControl.h"

#include "classlib/ComponentStreamText.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <map>

namespace {

const QRegularExpression& ItemName()
{
    static const QRegularExpression re(QStringLiteral("^Items\\[(\\d{1,6})\\]\\.(Name|Tag|Picture\\.Data)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

struct TItemText {
    QString Name;
    int Tag = 0;
    QByteArray Picture;
};

} // namespace

TGDIPPictureContainerControl::TGDIPPictureContainerControl(QWidget* Parent)
    : QWidget(Parent)
    , FContainer(new TGDIPPictureContainer(this))
{
    resize(sizeHint());
    // The container is found by the control's name.
    connect(this, &QObject::objectNameChanged, FContainer,
        [this](const QString& Name) { FContainer->setObjectName(Name); });
    setVisible(false);
}

TGDIPPictureContainerControl::~TGDIPPictureContainerControl() = default;

QStringList TGDIPPictureContainerControl::ItemsText() const
{
    return PictureItemsText(FContainer->Items());
}

QStringList PictureItemsText(const TPictureCollection* items)
{
    QList<TStreamProperty> props;
    for (int i = 0; i < items->Count(); ++i) {
        const TPictureItem* item = items->Items(i);
        const QString prefix = QStringLiteral("Items[%1].").arg(i);
        // The name is written even when empty, so that every item is there.
        props.append({ prefix + QLatin1String("Name"), TStreamValue::String(item->Name()) });
        if (item->Tag() != 0)
            props.append({ prefix + QLatin1String("Tag"), TStreamValue::Integer(item->Tag()) });
        if (!item->Picture()->Empty())
            props.append(
                { prefix + QLatin1String("Picture.Data"), TStreamValue::Binary(item->Picture()->Data()) });
    }
    return WritePropertyText(props);
}

void TGDIPPictureContainerControl::SetItemsText(const QStringList& Lines)
{
    // Everything is read and checked before any item changes.
    std::map<int, TItemText> read;
    try {
        for (const TStreamProperty& p : ReadPropertyText(Lines)) {
            const QRegularExpressionMatch m = ItemName().match(p.Name);
            if (!m.hasMatch())
                throw EReadError(QStringLiteral("Property %1 does not exist").arg(p.Name));
            TItemText& item = read[m.captured(1).toInt()];
            const QString what = m.captured(2).toLower();
            const TStreamValue& v = p.Value;
            if (what == QLatin1String("name") && v.kind == TStreamValue::Kind::String)
                item.Name = v.text;
            else if (what == QLatin1String("tag") && v.kind == TStreamValue::Kind::Integer
                && v.intValue >= INT32_MIN && v.intValue <= INT32_MAX)
                item.Tag = int(v.intValue);
            else if (what == QLatin1String("picture.data") && v.kind == TStreamValue::Kind::Binary)
                item.Picture = v.bytes;
            else
                throw EReadError(QStringLiteral("Invalid property value of %1").arg(p.Name));
        }
        // Items are numbered from 0 without gaps, so none is made up.
        int expected = 0;
        for (const auto& [index, item] : read)
            if (index != expected++)
                throw EReadError(QStringLiteral("Item %1 is missing").arg(expected - 1));
    } catch (const EReadError& e) {
        FLastError = e.Message();
        qWarning("Picture container %s: %s", qPrintable(objectName()), qPrintable(FLastError));
        return;
    }
    FLastError.clear();
    TPictureCollection* items = FContainer->Items();
    items->BeginUpdate();
    items->Clear();
    for (const auto& [index, text] : read) {
        TPictureItem* item = items->Add();
        item->SetName(text.Name);
        item->SetTag(text.Tag);
        if (!text.Picture.isEmpty()) {
            QByteArray bytes = text.Picture;
            QBuffer buf(&bytes);
            buf.open(QIODevice::ReadOnly);
            item->Picture()->LoadFromStream(&buf);
        }
    }
    items->EndUpdate();
    update();
}

void TGDIPPictureContainerControl::SetDesignTime(bool Value)
{
    FDesignTime = Value;
    setVisible(Value);
}

void TGDIPPictureContainerControl::paintEvent(QPaintEvent*)
{
    if (!FDesignTime)
        return;
    // A picture frame with the number of pictures held.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(QColor(0x55, 0x6b, 0x8d), 1.5));
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawRoundedRect(r, 3, 3);
    QPainterPath hill;
    hill.moveTo(r.left() + 3, r.bottom() - 3);
    hill.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.65, r.bottom() - r.height() * 0.3);
    hill.lineTo(r.right() - 3, r.bottom() - 3);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7d, 0xa9, 0x5a));
    p.drawPath(hill);
    p.setBrush(QColor(0xf2, 0xb6, 0x32));
    p.drawEllipse(
        QPointF(r.right() - r.width() * 0.28, r.top() + r.height() * 0.28), r.width() * 0.1, r.width() * 0.1);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(r, Qt::AlignRight | Qt::AlignBottom, QString::number(FContainer->Items()->Count()));
}

TGDIPPictureContainer* FindPictureContainer(const QWidget* Widget, const QString& Name)
{
    if (!Widget || Name.isEmpty())
        return nullptr;
    return Widget->window()->findChild<TGDIPPictureContainer*>(Name);
}
