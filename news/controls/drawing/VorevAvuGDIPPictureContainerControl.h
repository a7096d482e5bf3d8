#pragma once
// The picture container as it stands on a form. Forms hold widgets only, so
// a container that is written to and read from a form file is this small
// control: it owns a picture container of its own name, and is seen only on
// a design surface. A list box on the same window names it in its
// PictureContainer property.

#include "drawing/VorevAvuGDIPPictureContainer.h"

#include <QStringList>
#include <QWidget>

class TGDIPPictureContainerControl : public QWidget {
    Q_OBJECT
    // The named pictures as property text, as the controls keep their
    // collections: "Items.Count = 1", "Items[0].Name = 'logo'", "Items[0].Tag
    // = 3", "Items[0].Picture.Data = {89504E47...}" (the picture's file
    // bytes). An empty list: no pictures.
    Q_PROPERTY(QStringList Items READ ItemsText WRITE SetItemsText)
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(bool DesignerPlaced READ DesignTime WRITE SetDesignTime STORED false DESIGNABLE false)
public:
    explicit TGDIPPictureContainerControl(QWidget* Parent = nullptr);
    ~TGDIPPictureContainerControl() override;

    TGDIPPictureContainer* Container() const { return FContainer; }
    QString Version() const { return FContainer->Version(); }

    QStringList ItemsText() const;
    // Replaces every item. Text that cannot be read changes nothing; why is
    // kept in LastError() (a form loader has no other way to say it).
    void SetItemsText(const QStringList& Lines);
    QString LastError() const { return FLastError; }

    // On a design surface the control shows itself; elsewhere it never does.
    bool DesignTime() const { return FDesignTime; }
    void SetDesignTime(bool Value);

    QSize sizeHint() const override { return { 32, 32 }; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TGDIPPictureContainer* FContainer;
    bool FDesignTime = false;
    QString FLastError;
};

// Items in the property text form the control's Items property holds.
QStringList PictureItemsText(const TPictureCollection* Items);

// The container named Name on Widget's window, or null.
TGDIPPictureContainer* FindPictureContainer(const QWidget* Widget, const QString& Name);
