#pragma once
// The upload add-in inside the IDE: the project context-menu creator and its
// entries, the options menu wizard, and the zip, upload and e-mail commands.

#include "RezovodIzizuduSettings.h"

#include "toolsapi/ToolsAPI.h"

#include <QString>

#include <QCoreApplication>
#include <functional>
#include <memory>

class TObject;
class TRezovodIzizuduWebCopy;
struct TZipProgress;
struct TMailCancel;

// Handler of a context-menu entry; gets the IDE's context list of the click.
using TProjectContextMenuItemExecuteEvent = std::function<void(IInterfaceList* MenuContextList)>;

// The properties of one menu entry.
class TProjectContextMenuLocal : public TInterfacedObject, public virtual IOTALocalMenu {
public:
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTALocalMenu, IOTANotifier, IInterface>(this, iid, obj);
    }
    void AfterSave() override { }
    void BeforeSave() override { }
    void Destroyed() override { }
    void Modified() override { }

    QString GetCaption() override { return FCaption; }
    bool GetChecked() override { return FChecked; }
    bool GetEnabled() override { return FEnabled; }
    int32_t GetHelpContext() override { return FHelpContext; }
    QString GetName() override { return FName; }
    QString GetParent() override { return FParent; }
    int32_t GetPosition() override { return FPosition; }
    QString GetVerb() override { return FVerb; }
    void SetCaption(const QString& Value) override { FCaption = Value; }
    void SetChecked(bool Value) override { FChecked = Value; }
    void SetEnabled(bool Value) override { FEnabled = Value; }
    void SetHelpContext(int32_t Value) override { FHelpContext = Value; }
    void SetName(const QString& Value) override { FName = Value; }
    void SetParent(const QString& Value) override { FParent = Value; }
    void SetPosition(int32_t Value) override { FPosition = Value; }
    void SetVerb(const QString& Value) override { FVerb = Value; }

private:
    QString FCaption;
    bool FChecked = false;
    bool FEnabled = false;
    int32_t FHelpContext = 0;
    QString FName;
    QString FParent;
    int32_t FPosition = 0;
    QString FVerb;
};

// One menu entry with a click handler.
class TProjectContextMenuItem : public TProjectContextMenuLocal, public virtual IOTARezovodIzizuduMenu {
public:
    explicit TProjectContextMenuItem(TProjectContextMenuItemExecuteEvent OnExecute = {})
        : FOnExecute(std::move(OnExecute))
    {
    }
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTARezovodIzizuduMenu, IOTALocalMenu, IOTANotifier, IInterface>(
            this, iid, obj);
    }
    bool GetIsMultiSelectable() override { return FIsMultiSelectable; }
    void SetIsMultiSelectable(bool Value) override { FIsMultiSelectable = Value; }
    void Execute(IInterfaceList* MenuContextList) override
    {
        if (FOnExecute)
            FOnExecute(MenuContextList);
    }
    bool PreExecute(IInterfaceList*) override { return true; }
    bool PostExecute(IInterfaceList*) override { return true; }

    const TProjectContextMenuItemExecuteEvent& OnExecute() const { return FOnExecute; }
    void SetOnExecute(TProjectContextMenuItemExecuteEvent Value) { FOnExecute = std::move(Value); }

private:
    bool FIsMultiSelectable = false;
    TProjectContextMenuItemExecuteEvent FOnExecute;
};

// Adds the three project commands and runs them.
class TProjectContextMenu : public TNotifierObject, public virtual IOTAProjectMenuItemCreatorNotifier {
public:
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAProjectMenuItemCreatorNotifier, IOTANotifier, IInterface>(this, iid, obj);
    }
    void AddMenu(IOTAProject* Project, const QStringList& IdentList, IInterfaceList* RezovodIzizuduMenuList,
        bool IsMultiSelect) override;
    bool CanHandle(const QString& Ident) const;

    // The menu handlers: mode 0, 1 and 2 of ProcessProject.
    void ZipOnly(IInterfaceList* MenuContextList);
    void ZipAndUpload(IInterfaceList* MenuContextList);
    void ZipAndEmail(IInterfaceList* MenuContextList);

    // Zips the project's files (mode 0 then opens the archive's folder),
    // uploads (1) or mails (2) the archive. False when there is no project
    // or the command failed; LastError() then says why (empty when the user
    // ended it, as after the "upload settings" prompt).
    bool ProcessProject(IOTAProject* Project, int ZipMode);
    void ReadRegistryValues();
    // A name for AFile that the server's login folder does not hold yet;
    // empty when the folder cannot be listed (LastError() says why).
    QString GetFileName(TRezovodIzizuduWebCopy* wCopy, const QString& AFile);
    // The same, counting alsoTaken as taken too (names another client took
    // while this run uploaded).
    QString GetFileName(TRezovodIzizuduWebCopy* wCopy, const QString& AFile, const QStringList& alsoTaken);
    // Uploads AFile under a free name; true when it arrived.
    bool FTPUploadFile(const QString& AFile);
    // Asks the user about the identity the server showed; true when it is
    // trusted now (stored with the settings and set on wCopy).
    bool TrustOnRequest(TRezovodIzizuduWebCopy* wCopy);
    // End of a transfer run: records whether the upload arrived (its link
    // goes on the clipboard once the stored file is checked).
    void CopyDone(TObject* Sender);

    QString LastError() const { return FLastError; }
    // What the last command that succeeded did, in words for the user.
    QString LastMessage() const { return FLastMessage; }
    // The download address of the last upload that succeeded.
    QString LastLink() const { return FLastLink; }
    // What the last command's archive left out and why, one sentence each.
    QStringList LastNotes() const { return FLastNotes; }

    // Stops the running command at its next step: a transfer or mail
    // send in progress ends at once; nothing is uploaded or mailed after.
    void CancelCommand();
    bool CancelRequested() const { return FCancelRequested; }

private:
    void RunCommand(IInterfaceList* MenuContextList, int ZipMode);
    void RunQueued(IOTAProject* Project, int ZipMode);
    bool Fail(const QString& Message);
    // Fail, for a command the user cancelled: reported as cancelled.
    bool Cancelled(const QString& Message);
    bool Succeed(const QString& Message);
    bool MailArchive(const TRezovodIzizuduSettings& Settings, const QString& Archive);
    // Runs the transfer component; a cancel meanwhile reaches it.
    void RunCopy(TRezovodIzizuduWebCopy* wCopy);
    // The size of the file Name in the upload folder: -1 when the folder
    // holds no such file, -2 when it could not be listed (LastError() says
    // why).
    int64_t RemoteSize(TRezovodIzizuduWebCopy* wCopy, const QString& Name);
    // The download address of a stored file: the base followed by the name,
    // percent-encoded.
    static QString DownloadLink(const QString& RemoteName);

    QString FLastError;
    QString FLastMessage;
    QString FLastLink;
    QStringList FLastNotes;
    bool FUploadSucceeded = false;
    bool FBusy = false;
    bool FCancelRequested = false;
    bool FLastCancelled = false;
    TRezovodIzizuduWebCopy* FActiveCopy = nullptr;
    TZipProgress* FZipProgress = nullptr; // while the zip step runs
    std::shared_ptr<TMailCancel> FMailCancel;
};

// The IDE menu entry that opens the options dialog.
class TProjectFTPUploaderOptions : public TNotifierObject, public virtual IOTAMenuWizard {
public:
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAMenuWizard, IOTAWizard, IOTANotifier, IInterface>(this, iid, obj);
    }
    QString GetIDString() override { return QStringLiteral("Kelvo.RezovodIzizuduOptions"); }
    QString GetName() override { return QStringLiteral("Kelvo Project Manager Options"); }
    TWizardState GetState() override { return wsEnabled; }
    void Execute() override;
    QString GetMenuText() override
    {
        return QCoreApplication::translate("RezovodIzizuduIDE", "Kelvo Project Manager Options");
    }
};

// Captions of the three entries, from the package's string table.
inline constexpr int SZipProject = 65520;
inline constexpr int SZipUploadProject = 65521;
inline constexpr int SZipEmailProject = 65522;
QString LoadResString(int Ident);

namespace RezovodIzizuduIDE {
// Index of the registered menu creator; -1 while none is registered.
extern int32_t FNotifierIndex;
// The package's registration routine and its unit finalization.
void Register();
void Finalize();
} // namespace RezovodIzizuduIDE
