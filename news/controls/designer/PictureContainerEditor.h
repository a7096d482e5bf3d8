#pragma once
// The form designer's editor of a picture container's named pictures: add
// pictures from files, name, tag, order and remove them. The result is the
// container's Items property text, set through the form so that the edit is
// one step of the form's history.

#include <QDialog>
#include <QStringList>

#include <memory>

class QListWidget;
class QPushButton;
class QSpinBox;
class TGDIPPictureContainerControl;
class TPictureCollection;

class TPictureContainerEditor : public QDialog {
    Q_OBJECT
public:
    TPictureContainerEditor(const TGDIPPictureContainerControl* Control, QWidget* Parent);
    ~TPictureContainerEditor() override;

    // The pictures as they stand in the dialog, as property text.
    QStringList ItemsText() const;
    // Adds the pictures in these files, named after them; a file that is not
    // a picture, or too large, is named in a message and left out.
    Q_INVOKABLE void AddFiles(const QStringList& Files);

    // Files larger than this are not taken into a form.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

private:
    void Refill(int Select);
    void Move(int By);
    void UpdateButtons();

    std::unique_ptr<TPictureCollection> FItems;
    QListWidget* FList;
    QSpinBox* FTag;
    QPushButton* FRemove;
    QPushButton* FUp;
    QPushButton* FDown;
};
