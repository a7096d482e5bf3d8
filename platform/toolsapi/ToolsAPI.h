#pragma once
// The host IDE's tools interface: the interfaces a plugin implements
// (wizards, project menu item creators and their entries) and the ones the
// host implements (services, projects, menu contexts).
//
// Interfaces are abstract classes with intrusive reference counting. An
// object starts with a count of 0; whoever keeps it takes a reference
// (ComPtr does that) and the last _Release deletes it. Interfaces are found
// with QueryInterface by their GUID (the static member IID of each one).

#include "toolsapi/ToolsAPIGlobal.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// GUIDs
// ---------------------------------------------------------------------------

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    std::array<uint8_t, 8> D4 {};

    // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, hex
    // digits in either case). Returns false and leaves Out alone on bad text.
    static constexpr bool TryParse(std::string_view Text, TGUID& Out);
    // For constants: a bad text in a constant expression fails to compile.
    static constexpr TGUID Parse(std::string_view Text)
    {
        TGUID g;
        if (!TryParse(Text, g))
            throw "malformed GUID text";
        return g;
    }
    static bool FromString(const QString& Text, TGUID& Out)
    {
        const QByteArray latin = Text.toLatin1();
        return TryParse(std::string_view(latin.constData(), size_t(latin.size())), Out);
    }
    // "{B75C0CE0-EEA6-11D1-9504-00608CCBF153}" form, upper-case.
    TOOLSAPI_EXPORT QString ToString() const;

    friend constexpr bool operator==(const TGUID&, const TGUID&) = default;

private:
    static constexpr int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
};

constexpr bool TGUID::TryParse(std::string_view Text, TGUID& Out)
{
    if (Text.size() == 38) {
        if (Text.front() != '{' || Text.back() != '}')
            return false;
        Text = Text.substr(1, 36);
    }
    if (Text.size() != 36)
        return false;
    for (size_t dash : { 8u, 13u, 18u, 23u })
        if (Text[dash] != '-')
            return false;
    uint8_t bytes[16] = {};
    size_t n = 0;
    for (size_t i = 0; i < Text.size(); i += 2) {
        if (Text[i] == '-')
            ++i;
        int hi = HexValue(Text[i]);
        int lo = HexValue(Text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[n++] = uint8_t(hi * 16 + lo);
    }
    TGUID g;
    g.D1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.D2 = uint16_t(bytes[4] << 8 | bytes[5]);
    g.D3 = uint16_t(bytes[6] << 8 | bytes[7]);
    for (size_t i = 0; i < 8; ++i)
        g.D4[i] = bytes[8 + i];
    Out = g;
    return true;
}

// ---------------------------------------------------------------------------
// Reference counting
// ---------------------------------------------------------------------------

class IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{00000000-0000-0000-C000-000000000046}");

    // On success stores the interface pointer (already referenced) in *obj.
    virtual bool QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;

protected:
    virtual ~IInterface() = default;
};

// Holds one reference to an interface.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) { }
    ComPtr(T* p)
        : FPtr(p)
    {
        if (FPtr)
            FPtr->_AddRef();
    }
    ComPtr(const ComPtr& o)
        : ComPtr(o.FPtr)
    {
    }
    ComPtr(ComPtr&& o) noexcept
        : FPtr(std::exchange(o.FPtr, nullptr))
    {
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& o)
        : ComPtr(static_cast<T*>(o.get()))
    {
    }
    ~ComPtr() { reset(); }

    ComPtr& operator=(ComPtr o) noexcept
    {
        std::swap(FPtr, o.FPtr);
        return *this;
    }

    void reset()
    {
        if (T* p = std::exchange(FPtr, nullptr))
            p->_Release();
    }
    // Takes over a reference that is already counted (from QueryInterface).
    static ComPtr Adopt(T* p)
    {
        ComPtr r;
        r.FPtr = p;
        return r;
    }

    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T& operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.FPtr == b.FPtr; }

private:
    T* FPtr = nullptr;
};

// True when Obj implements I; Out then holds it.
template <class I> bool Supports(IInterface* Obj, ComPtr<I>& Out)
{
    void* p = nullptr;
    if (Obj && Obj->QueryInterface(I::IID, &p) && p) {
        Out = ComPtr<I>::Adopt(static_cast<I*>(p));
        return true;
    }
    Out.reset();
    return false;
}
template <class I, class T> bool Supports(const ComPtr<T>& Obj, ComPtr<I>& Out)
{
    return Supports<I>(static_cast<IInterface*>(Obj.get()), Out);
}
template <class I> bool Supports(IInterface* Obj)
{
    ComPtr<I> tmp;
    return Supports<I>(Obj, tmp);
}

// Answers QueryInterface for each listed interface. An implementation lists
// every interface it can be asked for, bases included:
//   bool QueryInterface(const TGUID& iid, void** obj) override
//   { return QueryInterfaces<IOTAMenuWizard, IOTAWizard, IOTANotifier, IInterface>(this, iid, obj); }
template <class... I, class Self> bool QueryInterfaces(Self* self, const TGUID& iid, void** obj)
{
    if (!obj)
        return false;
    *obj = nullptr;
    bool found = ((iid == I::IID ? (*obj = static_cast<I*>(self), true) : false) || ...);
    if (found)
        self->_AddRef();
    return found;
}

// The reference-counted base object of the class library.
class TOOLSAPI_EXPORT TInterfacedObject : public virtual IInterface {
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;

    bool QueryInterface(const TGUID& iid, void** obj) override;
    int _AddRef() override;
    int _Release() override;
    int RefCount() const { return FRefCount.load(); }

protected:
    ~TInterfacedObject() override = default;

private:
    std::atomic<int> FRefCount { 0 };
};

// ---------------------------------------------------------------------------
// Interface list (the class library's IInterfaceList)
// ---------------------------------------------------------------------------

class IInterfaceList : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{8763B78B-7F9D-4CA5-936A-42BFC2284E2E}");

    // Returns the index of the added entry.
    virtual int Add(IInterface* Item) = 0;
    virtual int Count() const = 0;
    // Raises EListError "List index out of bounds (<n>)" for a bad index.
    virtual ComPtr<IInterface> Get(int Index) const = 0;
    virtual int IndexOf(IInterface* Item) const = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
};

class TOOLSAPI_EXPORT TInterfaceList : public TInterfacedObject, public IInterfaceList {
public:
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IInterfaceList, IInterface>(this, iid, obj);
    }
    int Add(IInterface* Item) override;
    int Count() const override { return int(FItems.size()); }
    ComPtr<IInterface> Get(int Index) const override;
    int IndexOf(IInterface* Item) const override;
    void Delete(int Index) override;
    void Clear() override { FItems.clear(); }

    // Convenience: the entry at Index as interface I (null when it is not one).
    template <class I> ComPtr<I> GetAs(int Index) const
    {
        ComPtr<I> r;
        Supports<I>(Get(Index).get(), r);
        return r;
    }

private:
    std::vector<ComPtr<IInterface>> FItems;
};

// ---------------------------------------------------------------------------
// Notifiers and wizards
// ---------------------------------------------------------------------------

class IOTANotifier : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{EDB84246-530C-415D-A01E-0CD94E0C90A4}");

    virtual void AfterSave() = 0;
    virtual void BeforeSave() = 0;
    // The host is about to drop the object (its package unloads).
    virtual void Destroyed() = 0;
    virtual void Modified() = 0;
};

// Base of the plugins' wizards and creators: reference counted, with the
// notifier operations doing nothing.
class TOOLSAPI_EXPORT TNotifierObject : public TInterfacedObject, public virtual IOTANotifier {
public:
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTANotifier, IInterface>(this, iid, obj);
    }
    void AfterSave() override { }
    void BeforeSave() override { }
    void Destroyed() override { }
    void Modified() override { }
};

// The wizard state set. wsEnabled is its first member, so a set holding only
// it has the value 1.
enum TWizardStateMember : unsigned { wsEnabled = 0x1, wsChecked = 0x2 };
class TWizardState {
public:
    constexpr TWizardState() = default;
    constexpr TWizardState(TWizardStateMember m)
        : FBits(m)
    {
    }
    constexpr TWizardState(std::initializer_list<TWizardStateMember> ms)
    {
        for (auto m : ms)
            FBits |= m;
    }
    constexpr bool Contains(TWizardStateMember m) const { return (FBits & m) != 0; }
    constexpr unsigned Value() const { return FBits; }
    friend constexpr bool operator==(TWizardState, TWizardState) = default;

private:
    unsigned FBits = 0;
};

class IOTAWizard : public virtual IOTANotifier {
public:
    static constexpr TGUID IID = TGUID::Parse("{B75C0CE0-EEA6-11D1-9504-00608CCBF153}");

    virtual QString GetIDString() = 0;
    virtual QString GetName() = 0;
    virtual TWizardState GetState() = 0;
    virtual void Execute() = 0;
};

// A wizard the host shows as a menu entry with GetMenuText.
class IOTAMenuWizard : public virtual IOTAWizard {
public:
    static constexpr TGUID IID = TGUID::Parse("{B75C0CE2-EEA6-11D1-9504-00608CCBF153}");

    virtual QString GetMenuText() = 0;
};

// A wizard with the details an object repository lists.
class IOTARepositoryWizard : public virtual IOTAWizard {
public:
    static constexpr TGUID IID = TGUID::Parse("{CC9278CD-D37F-4857-BF35-53C7B0CAC887}");

    virtual QString GetAuthor() = 0;
    virtual QString GetComment() = 0;
    virtual QString GetPage() = 0;
    virtual QIcon GetGlyph() = 0;
};

// Hands a wizard to the host, which takes a reference, shows it (menu
// wizards as menu entries) and, when the package unloads, calls Destroyed
// and releases it. Without a host the wizard is released at once.
TOOLSAPI_EXPORT void RegisterPackageWizard(IOTAWizard* Wizard);

// ---------------------------------------------------------------------------
// Projects and the project manager's context menu
// ---------------------------------------------------------------------------

class IOTAProject : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{56AED8A5-ABBB-4C7B-97FC-20EF5F7916C2}");

    // Full path of the project file, with its extension.
    virtual QString GetFileName() = 0;
    // Writes the project; true when a command working on it may go on.
    virtual bool Save(bool ChangeName, bool ForceSave) = 0;
};

// The properties of one context-menu entry.
class IOTALocalMenu : public virtual IOTANotifier {
public:
    static constexpr TGUID IID = TGUID::Parse("{83ECCBDF-939D-4F8D-B96D-A0C67ACC86EA}");

    // "&&" in a caption stands for one "&"; a single "&" marks the access key.
    virtual QString GetCaption() = 0;
    virtual bool GetChecked() = 0;
    virtual bool GetEnabled() = 0;
    virtual int32_t GetHelpContext() = 0;
    virtual QString GetName() = 0;
    // Name of the entry this one sits under (a submenu); empty for the top.
    virtual QString GetParent() = 0;
    // Entries are shown by ascending position; equal positions keep the
    // order they were added in.
    virtual int32_t GetPosition() = 0;
    virtual QString GetVerb() = 0;
    virtual void SetCaption(const QString& Value) = 0;
    virtual void SetChecked(bool Value) = 0;
    virtual void SetEnabled(bool Value) = 0;
    virtual void SetHelpContext(int32_t Value) = 0;
    virtual void SetName(const QString& Value) = 0;
    virtual void SetParent(const QString& Value) = 0;
    virtual void SetPosition(int32_t Value) = 0;
    virtual void SetVerb(const QString& Value) = 0;
};

// A project manager context-menu entry that can be run. The host calls
// PreExecute, then (when that returned true) Execute, then PostExecute, each
// with the context list of the click: one IOTAProjectMenuContext per selected
// node, the clicked node first.
class IOTARezovodIzizuduMenu : public virtual IOTALocalMenu {
public:
    static constexpr TGUID IID = TGUID::Parse("{5E3B2F18-306E-4922-9067-3F71843C51FA}");

    // Entries that are not multi-selectable are left out of the menu when
    // several nodes are selected.
    virtual bool GetIsMultiSelectable() = 0;
    virtual void SetIsMultiSelectable(bool Value) = 0;
    virtual void Execute(IInterfaceList* MenuContextList) = 0;
    virtual bool PreExecute(IInterfaceList* MenuContextList) = 0;
    virtual bool PostExecute(IInterfaceList* MenuContextList) = 0;
};

// One entry of the context list: the node a command applies to.
class IOTAProjectMenuContext : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{ECEC33FD-837A-46DC-A0AD-1FFEBEEA23AF}");

    // The project of the node (for a file node, the project it belongs to).
    virtual ComPtr<IOTAProject> GetProject() = 0;
    // The node's first identifier ("ProjectContainer" for a project node).
    virtual QString GetIdent() = 0;
};

// Adds entries to project manager context menus.
class IOTAProjectMenuItemCreatorNotifier : public virtual IOTANotifier {
public:
    static constexpr TGUID IID = TGUID::Parse("{CFEE5A57-2B04-4CD6-968E-1CBF8BF96522}");

    // Called each time the host builds a context menu. Project is the
    // clicked node's project, IdentList the identifiers of the node's kinds;
    // entries (IOTARezovodIzizuduMenu) go into RezovodIzizuduMenuList.
    virtual void AddMenu(IOTAProject* Project, const QStringList& IdentList,
        IInterfaceList* RezovodIzizuduMenuList, bool IsMultiSelect)
        = 0;
};

// The project manager service, found through BorlandIDEServices.
class IOTAProjectManager : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{B142EF92-0A91-4614-A72A-CE46F9C88B7B}");

    // Returns the index to remove the creator with; indexes are never reused.
    virtual int AddMenuItemCreatorNotifier(IOTAProjectMenuItemCreatorNotifier* Notifier) = 0;
    // Removing an index that is not (or no longer) registered does nothing.
    virtual void RemoveMenuItemCreatorNotifier(int Index) = 0;
};

// ---------------------------------------------------------------------------
// The host's services
// ---------------------------------------------------------------------------

// Ask it for a service with Supports(BorlandIDEServices, ...).
class IBorlandIDEServices : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0245EE74-61BA-416E-8E2F-56086E23C94D}");
};

// Set by the host before it calls a package's Register; null without a host.
extern TOOLSAPI_EXPORT IBorlandIDEServices* BorlandIDEServices;

// What the host does with RegisterPackageWizard (installed by the host).
using TRegisterPackageWizardHandler = void (*)(IOTAWizard* Wizard);
TOOLSAPI_EXPORT void SetRegisterPackageWizardHandler(TRegisterPackageWizardHandler Handler);

// ---------------------------------------------------------------------------
// Command results (for scripted runs of context-menu commands)
// ---------------------------------------------------------------------------
//
// A command whose Execute returns normally has succeeded, and one that lets
// an exception through has failed. A command that catches its own errors, or
// that goes on after Execute has returned (driven by events), tells the host
// how it ended:
//   - NotifyCommandPending() inside Execute: the command is still running
//     when Execute returns; the host waits for NotifyCommandResult.
//   - NotifyCommandResult(ok, message): the command has finished (inside
//     Execute or later). A failure's message is shown to the user; a
//     success's message tells the user what was done (the host's status
//     bar, a scripted run's output).
//   - NotifyCommandCancellable(cancel): a pending command that can be
//     stopped says how. The host calls it when the user leaves while the
//     command runs (exit, unloading its package) and waits for the result;
//     the host forgets it when the result comes.
//   - NotifyCommandCancelled(message): the command has finished because
//     the user cancelled it: no failure to show in a box; the message says
//     what was left as it was.
// Calls made while no command is running are ignored.

TOOLSAPI_EXPORT void NotifyCommandPending();
TOOLSAPI_EXPORT void NotifyCommandResult(bool Ok, const QString& Message = {});
TOOLSAPI_EXPORT void NotifyCommandCancellable(std::function<void()> Cancel);
TOOLSAPI_EXPORT void NotifyCommandCancelled(const QString& Message = {});

// The host's side of the two calls above.
class ICommandResultSink {
public:
    virtual void CommandPending() = 0;
    virtual void CommandResult(bool Ok, const QString& Message) = 0;
    virtual void CommandCancellable(std::function<void()>) { }
    virtual void CommandCancelled(const QString& Message) { CommandResult(false, Message); }

protected:
    ~ICommandResultSink() = default;
};
TOOLSAPI_EXPORT void SetCommandResultSink(ICommandResultSink* Sink);

// True while the host runs commands for a script (--exec): nobody is there
// to answer a dialog, so a command must not wait for one and fails instead.
TOOLSAPI_EXPORT bool IsUnattended();
TOOLSAPI_EXPORT void SetUnattended(bool Value);
