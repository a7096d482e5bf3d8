#include "HostDesktop.h"

#include "HostErrors.h"

#include <cstdio>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>

namespace kelvo::host {

namespace {
const QString kMainSection = QStringLiteral("MainWindow");
constexpr int kFormatVersion = 1;

// Qt restores a main window's dock layout without checking it: damaged
// layout bytes can crash it. The layout is kept with the hash of its bytes
// and restored only when they are the ones this host wrote.
QString layoutCheck(const QByteArray& State)
{
    return QString::fromLatin1(QCryptographicHash::hash(State, QCryptographicHash::Sha256).toHex());
}
} // namespace

THostDesktop::THostDesktop(QMainWindow* Window, THostServices& Services, THostDockSite& Docks)
    : FWindow(Window)
    , FServices(Services)
    , FDocks(Docks)
{
}

QString THostDesktop::DefaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kelvo/desktop.ini");
}

bool THostDesktop::Load(const QString& FileName)
{
    FSections.clear();
    if (!QFileInfo::exists(FileName))
        return false;
    QSettings ini(FileName, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    for (const QString& group : ini.childGroups()) {
        ini.beginGroup(group);
        if (group == kMainSection) {
            FWindowGeometry = QByteArray::fromBase64(ini.value(QStringLiteral("Geometry")).toByteArray());
            FWindowState = QByteArray::fromBase64(ini.value(QStringLiteral("State")).toByteArray());
            if (ini.value(QStringLiteral("StateCheck")).toString() != layoutCheck(FWindowState))
                FWindowState.clear();
        } else {
            TDesktopSection section;
            for (const QString& key : ini.childKeys())
                section.WriteString(key, ini.value(key).toString());
            FSections.insert(group, section);
        }
        ini.endGroup();
    }
    return true;
}

bool THostDesktop::Save(const QString& FileName)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    // Written beside the old file and moved over it, so a failed write
    // leaves the last good desktop.
    const QString temp = FileName + QStringLiteral(".new");
    QFile::remove(temp);
    {
        QSettings ini(temp, QSettings::IniFormat);
        ini.beginGroup(kMainSection);
        ini.setValue(QStringLiteral("Version"), kFormatVersion);
        ini.setValue(QStringLiteral("Geometry"), FWindow->saveGeometry().toBase64());
        const QByteArray state = FWindow->saveState(kFormatVersion);
        ini.setValue(QStringLiteral("State"), state.toBase64());
        ini.setValue(QStringLiteral("StateCheck"), layoutCheck(state));
        ini.endGroup();
        for (auto it = FSections.cbegin(); it != FSections.cend(); ++it) {
            ini.beginGroup(it.key());
            for (auto v = it->Values().cbegin(); v != it->Values().cend(); ++v)
                ini.setValue(v.key(), v.value());
            ini.endGroup();
        }
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    // rename(2) replaces the old file in one step; there is never a moment
    // without a desktop file.
    return std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(FileName).constData()) == 0;
}

void THostDesktop::CaptureForm(TDockableForm* Form)
{
    if (!Form || Form->DeskSection().isEmpty())
        return;
    TDesktopSection written;
    Form->SaveWindowState(written);
    // Kept after the form's package may have gone.
    TDesktopSection section;
    for (auto it = written.Values().cbegin(); it != written.Values().cend(); ++it)
        section.WriteString(OwnedCopy(it.key()), OwnedCopy(it.value()));
    // Replaces the whole section, so keys the form no longer writes do not linger.
    FSections.insert(OwnedCopy(Form->DeskSection()), section);
}

void THostDesktop::CaptureForms()
{
    for (TDockableForm* f : FDocks.Forms())
        if (f->AutoSave())
            CaptureForm(f);
}

TDockableForm* THostDesktop::ExistingForm(const RegisteredFormClass& FormClass) const
{
    if (TDockableForm* f = FServices.FieldForm(FormClass.InstanceName))
        return f;
    for (TDockableForm* f : FDocks.Forms())
        if (f->objectName() == FormClass.InstanceName)
            return f;
    return nullptr;
}

TDockableForm* THostDesktop::RestoreForm(const RegisteredFormClass& FormClass)
{
    auto it = FSections.constFind(FormClass.Name);
    // nullptr also covers forms that were hidden or never saved; these are not even created.
    if (it == FSections.constEnd() || !it->ReadBool(QStringLiteral("Visible"), false))
        return nullptr;
    TDockableForm* form = ExistingForm(FormClass);
    if (!form && FormClass.FormClass.Create) {
        // The dock site records CurrentPackage as the form's owner while the form is constructed,
        // so creation has to happen inside this scope.
        THostServices::PackageScope scope(FServices, FormClass.Package);
        form = FormClass.FormClass.Create(nullptr);
        if (form && form->objectName().isEmpty())
            form->setObjectName(FormClass.InstanceName);
        // Lets ExistingForm find the form next time instead of a second one being created.
        FServices.SetFieldForm(FormClass.InstanceName, form);
    }
    if (form)
        form->LoadWindowState(*it);
    return form;
}

void THostDesktop::RestoreMainWindow()
{
    // A damaged place may leave the window no room at all: it keeps the
    // one it had.
    const QRect before = FWindow->geometry();
    if (!FWindowGeometry.isEmpty() && FWindow->restoreGeometry(FWindowGeometry)
        && FWindow->geometry().isEmpty())
        FWindow->setGeometry(before);
    if (!FWindowState.isEmpty())
        FWindow->restoreState(FWindowState, kFormatVersion);
}

} // namespace kelvo::host
