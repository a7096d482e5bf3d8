/*
 * Holds the process-wide state through which plugins reach the host, along with the code for GUID
 * text, reference counts and the interface list. The host installs a wizard handler and a command
 * sink through the setters; plugin calls to RegisterPackageWizard and the Notify functions are
 * passed on to them. While no handler or sink is installed, those calls have no effect on the
 * host.
 */
#include "toolsapi/ToolsAPI.h"

#include "classlib/SysUtils.h"

IBorlandIDEServices* BorlandIDEServices = nullptr;

namespace {
TRegisterPackageWizardHandler g_wizardHandler = nullptr;
// Borrowed, not owned: the sink must outlive its installation, and passing null to the setter
// turns the notifications off.
ICommandResultSink* g_commandSink = nullptr;
} // namespace

QString TGUID::ToString() const
{
    QString s = QStringLiteral("{%1-%2-%3-")
                    .arg(D1, 8, 16, QLatin1Char('0'))
                    .arg(D2, 4, 16, QLatin1Char('0'))
                    .arg(D3, 4, 16, QLatin1Char('0'));
    for (size_t i = 0; i < D4.size(); ++i) {
        // Puts the last dash after the second byte of D4: 95 04 00 60 becomes "9504-0060".
        if (i == 2)
            s += QLatin1Char('-');
        s += QStringLiteral("%1").arg(D4[i], 2, 16, QLatin1Char('0'));
    }
    s += QLatin1Char('}');
    return s.toUpper();
}

bool TInterfacedObject::QueryInterface(const TGUID& iid, void** obj)
{
    return QueryInterfaces<IInterface>(this, iid, obj);
}

int TInterfacedObject::_AddRef()
{
    return ++FRefCount;
}

int TInterfacedObject::_Release()
{
    // The count is kept in a local because FRefCount no longer exists once the object has deleted
    // itself.
    const int left = --FRefCount;
    if (left == 0)
        delete this;
    return left;
}

int TInterfaceList::Add(IInterface* Item)
{
    // The stored ComPtr takes a reference. Null and repeated items are accepted, and IndexOf then
    // finds the first match.
    FItems.emplace_back(Item);
    return int(FItems.size()) - 1;
}

ComPtr<IInterface> TInterfaceList::Get(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)];
}

int TInterfaceList::IndexOf(IInterface* Item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Item)
            return int(i);
    return -1;
}

void TInterfaceList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // Drops the list's reference and moves later entries down by one index.
    FItems.erase(FItems.begin() + Index);
}

void RegisterPackageWizard(IOTAWizard* Wizard)
{
    if (!Wizard)
        return;
    // Hold a reference across the call so a wizard nobody keeps is freed.
    ComPtr<IOTAWizard> keep(Wizard);
    if (g_wizardHandler)
        g_wizardHandler(Wizard);
}

void SetRegisterPackageWizardHandler(TRegisterPackageWizardHandler Handler)
{
    g_wizardHandler = Handler;
}

void NotifyCommandPending()
{
    if (g_commandSink)
        g_commandSink->CommandPending();
}

void NotifyCommandResult(bool Ok, const QString& Message)
{
    if (g_commandSink)
        g_commandSink->CommandResult(Ok, Message);
}

void NotifyCommandCancelled(const QString& Message)
{
    if (g_commandSink)
        g_commandSink->CommandCancelled(Message);
}

void NotifyCommandCancellable(std::function<void()> Cancel)
{
    // Without a sink the callback is simply dropped.
    if (g_commandSink)
        g_commandSink->CommandCancellable(std::move(Cancel));
}

void SetCommandResultSink(ICommandResultSink* Sink)
{
    g_commandSink = Sink;
}

namespace {
bool g_unattended = false;
}

bool IsUnattended()
{
    return g_unattended;
}

void SetUnattended(bool Value)
{
    g_unattended = Value;
}
