#pragma once
// The news add-in's menu wizard "Kelvo What's New" and the package's
// registration and finalization.

#include "toolsapi/ToolsAPI.h"

#include <QCoreApplication>

class TVorevAvuIDE : public TNotifierObject,
                     public virtual IOTARepositoryWizard,
                     public virtual IOTAMenuWizard {
public:
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTARepositoryWizard, IOTAMenuWizard, IOTAWizard, IOTANotifier, IInterface>(
            this, iid, obj);
    }

    // IOTAWizard
    QString GetIDString() override { return QStringLiteral("Kelvo.VorevAvuIDE"); }
    QString GetName() override { return QStringLiteral("Kelvo Whats New"); }
    TWizardState GetState() override { return wsEnabled; }
    void Execute() override;
    // IOTANotifier: the host drops the wizard; the window goes with it.
    void Destroyed() override;
    // IOTAMenuWizard
    QString GetMenuText() override
    {
        return QCoreApplication::translate("TFrmVorevAvuMain", "Kelvo What's New");
    }
    // IOTARepositoryWizard
    QString GetAuthor() override { return {}; }
    QString GetComment() override { return {}; }
    QString GetPage() override { return QStringLiteral("Kelvo Plugins"); }
    QIcon GetGlyph() override;
};

namespace VorevAvuIDE {
// Creates the news window (hidden) and registers the wizard.
void Register();
// Frees the window once; later calls do nothing.
void Finalize();
} // namespace VorevAvuIDE
