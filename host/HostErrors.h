#pragma once
// The host's standard error message box, and the guard every call into
// plugin code runs in, so an error a command lets through is shown instead
// of ending the host.

#include <QString>

#include <functional>

class QWidget;

namespace kelvo::host {

// A copy of a text that owns its characters. A plugin's string literals live
// in its module; texts the host keeps past the plugin's unload must not
// point there.
inline QString OwnedCopy(const QString& Text)
{
    return QString(Text.constData(), Text.size());
}

enum class ErrorOutput {
    MessageBox, // QMessageBox::critical titled "Error"
    StandardError, // scripted runs: no window may wait for a click
};

class HostErrors {
public:
    // Replaces how errors are shown (tests record them); an empty function
    // restores the output chosen with SetOutput.
    using Recorder = std::function<void(const QString& Message)>;
    static Recorder SetRecorder(Recorder r);
    static void SetOutput(ErrorOutput o);
    static void SetParentWindow(QWidget* w);

    static void Show(const QString& Message);

    // Runs Call; an exception it lets through is shown and gives false.
    // When Message is given it receives the text instead of it being shown.
    static bool Guard(const std::function<void()>& Call, QString* Message = nullptr);

    // Routes the class library's ShowException into Show (until Uninstall).
    static void InstallExceptionHook();
    static void UninstallExceptionHook();
};

} // namespace kelvo::host
