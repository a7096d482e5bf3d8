#pragma once
// The controls in the form designer: a collection plugin offering the list
// box, the smooth button and the tab pager in the "Kelvo Controls" group of
// the widget box, and the pager as a container whose pages can be added,
// removed and moved on a form. The tab page is offered too, since forms
// name it for their pages.

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QObject>

#include <functional>

class QDesignerFormEditorInterface;

// One control class of the collection.
class TKelvoDesignerWidget : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    struct TInfo {
        QString ClassName;
        QString ToolTip;
        QString WhatsThis;
        QString DomXml;
        bool Container = false;
        std::function<QWidget*(QWidget* Parent)> Create;
        std::function<QIcon()> Icon;
    };
    TKelvoDesignerWidget(TInfo Info, QObject* Parent);

    QString name() const override { return FInfo.ClassName; }
    QString group() const override;
    QString toolTip() const override { return FInfo.ToolTip; }
    QString whatsThis() const override { return FInfo.WhatsThis; }
    QString includeFile() const override;
    QIcon icon() const override { return FInfo.Icon(); }
    bool isContainer() const override { return FInfo.Container; }
    QWidget* createWidget(QWidget* Parent) override;
    bool isInitialized() const override { return FCore != nullptr; }
    void initialize(QDesignerFormEditorInterface* Core) override;
    QString domXml() const override { return FInfo.DomXml; }

private:
    TInfo FInfo;
    QDesignerFormEditorInterface* FCore = nullptr;
};

class TKelvoDesignerCollection : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit TKelvoDesignerCollection(QObject* Parent = nullptr);
    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return FWidgets; }

private:
    QList<QDesignerCustomWidgetInterface*> FWidgets;
};
