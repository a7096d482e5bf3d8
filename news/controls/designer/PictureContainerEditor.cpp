/*
 * Edits a private copy of a container's pictures, so the control passed in is only read. The list
 * mirrors that copy: row i of FList stands for item i of FItems, and the handlers rely on this to
 * get from a row to its picture. Adding, removing and moving change FItems first and then call
 * Refill to rebuild the rows, while name and tag edits write straight to the item. ItemsText then
 * gives the copy as property text.
 */
#include "PictureContainerEditor.h"

#include "drawing/VorevAvuGDIPPictureContainerControl.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QIcon Thumbnail(const QByteArray& Bytes)
{
    QImage image = QImage::fromData(Bytes);
    // Bytes that do not decode, empty ones included, give a null icon, so the row still appears
    // with its name alone.
    if (image.isNull())
        return {};
    // The longer side becomes 32 pixels, so 64 by 16 turns into 32 by 8; smaller pictures are
    // enlarged the same way.
    return QIcon(QPixmap::fromImage(image.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

TPictureContainerEditor::TPictureContainerEditor(const TGDIPPictureContainerControl* Control, QWidget* Parent)
    : QDialog(Parent)
    , FItems(std::make_unique<TPictureCollection>())
    , FList(new QListWidget(this))
    , FTag(new QSpinBox(this))
{
    setObjectName(QStringLiteral("PictureContainerEditor"));
    setWindowTitle(tr("Pictures of %1").arg(Control->objectName()));
    FItems->Assign(Control->Container()->Items());

    FList->setIconSize(QSize(32, 32));
    FList->setObjectName(QStringLiteral("Pictures"));
    // A spin box starts with the range 0 to 99 and would clamp other tags as soon as they are
    // shown.
    FTag->setRange(INT32_MIN, INT32_MAX);
    FTag->setObjectName(QStringLiteral("Tag"));
    auto* add = new QPushButton(tr("&Add Pictures..."), this);
    add->setObjectName(QStringLiteral("Add"));
    FRemove = new QPushButton(tr("&Remove"), this);
    FUp = new QPushButton(tr("Move &Up"), this);
    FDown = new QPushButton(tr("Move &Down"), this);
    FRemove->setObjectName(QStringLiteral("Remove"));
    FUp->setObjectName(QStringLiteral("Up"));
    FDown->setObjectName(QStringLiteral("Down"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : { add, FRemove, FUp, FDown })
        side->addWidget(b);
    side->addStretch();
    auto* tag = new QFormLayout;
    tag->addRow(tr("&Tag:"), FTag);
    side->addLayout(tag);
    auto* top = new QHBoxLayout;
    top->addWidget(FList, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(tr("A list box names a picture in its markup as <IMG src=\"name\">; names are "
                               "matched without regard to case. Double-click a name to change it."),
        this);
    hint->setWordWrap(true);
    // The hint contains a literal <IMG> tag, which automatic format detection could take for
    // markup instead of showing it.
    hint->setTextFormat(Qt::PlainText);
    layout->addWidget(hint);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, [this] {
        AddFiles(QFileDialog::getOpenFileNames(this, tr("Add Pictures"), QString(),
            tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff);;All files (*)")));
    });
    connect(FRemove, &QPushButton::clicked, this, [this] {
        const int row = FList->currentRow();
        if (row < 0)
            return;
        FItems->Delete(row);
        // The row that moved up into the gap is selected. Deleting row 2 of 3 leaves 2 items and
        // selects row 1; deleting the only item gives -1, no selection.
        Refill(std::min(row, FItems->Count() - 1));
    });
    connect(FUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(FDown, &QPushButton::clicked, this, [this] { Move(+1); });
    connect(FList, &QListWidget::currentRowChanged, this, [this](int Row) {
        // Blocked so that showing another picture's tag is not handled as an edit by the
        // valueChanged handler.
        const QSignalBlocker block(FTag);
        FTag->setValue(Row >= 0 ? FItems->Items(Row)->Tag() : 0);
        UpdateButtons();
    });
    connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        const int row = FList->row(Item);
        if (row >= 0)
            FItems->Items(row)->SetName(Item->text());
    });
    connect(FTag, &QSpinBox::valueChanged, this, [this](int Value) {
        if (const int row = FList->currentRow(); row >= 0)
            FItems->Items(row)->SetTag(Value);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Refill(FItems->Count() > 0 ? 0 : -1);
    resize(460, 360);
}

// Defined here because the header only forward-declares TPictureCollection, and unique_ptr needs
// the complete type to delete it.
TPictureContainerEditor::~TPictureContainerEditor() = default;

// Cancel does not roll FItems back, so the caller has to check the dialog's result before using
// this text.
QStringList TPictureContainerEditor::ItemsText() const
{
    return PictureItemsText(FItems.get());
}

void TPictureContainerEditor::AddFiles(const QStringList& Files)
{
    QStringList refused;
    int last = -1;
    for (const QString& file : Files) {
        const QFileInfo info(file);
        QFile f(file);
        if (info.size() > MaxFileBytes) {
            refused << tr("%1 is larger than %2 MB.").arg(info.fileName()).arg(MaxFileBytes / (1024 * 1024));
            continue;
        }
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly))
            bytes = f.read(MaxFileBytes + 1);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Empty bytes stand for a failed open or read as well as an empty file; the file's error
        // state then picks the message.
        if (bytes.isEmpty() || !QImageReader(&buffer).canRead()) {
            refused << (f.error() != QFileDevice::NoError
                    ? tr("%1 could not be read: %2").arg(info.fileName(), f.errorString())
                    : tr("%1 is not a picture this program can read.").arg(info.fileName()));
            continue;
        }
        TPictureItem* item = FItems->Add();
        // Only the last suffix is dropped: "logo.small.png" is named "logo.small".
        item->SetName(info.completeBaseName());
        // The format check used the same buffer, so it is rewound for the load to start at the
        // first byte.
        buffer.seek(0);
        item->Picture()->LoadFromStream(&buffer);
        last = FItems->Count() - 1;
    }
    // When nothing was added, the list and its selection stay as they were.
    if (last >= 0)
        Refill(last);
    if (!refused.isEmpty())
        QMessageBox::warning(this, tr("Add Pictures"), refused.join(QLatin1Char('\n')));
}

// Select must be -1 or a valid index into FItems, since it is also used to look up the tag.
void TPictureContainerEditor::Refill(int Select)
{
    // Building rows would otherwise raise itemChanged and currentRowChanged halfway through. With
    // the list silent, the tag and the buttons have to be updated by hand below.
    const QSignalBlocker block(FList);
    FList->clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        const TPictureItem* item = FItems->Items(i);
        auto* row = new QListWidgetItem(Thumbnail(item->Picture()->Data()), item->Name(), FList);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        if (item->Picture()->Empty())
            row->setToolTip(tr("No picture"));
    }
    FList->setCurrentRow(Select);
    const QSignalBlocker blockTag(FTag);
    FTag->setValue(Select >= 0 ? FItems->Items(Select)->Tag() : 0);
    UpdateButtons();
}

void TPictureContainerEditor::Move(int By)
{
    const int from = FList->currentRow();
    const int to = from + By;
    // From is tested on its own because with no selection a move down gives -1 + 1 = 0, which
    // would pass as a target.
    if (from < 0 || to < 0 || to >= FItems->Count())
        return;
    FItems->Items(from)->SetIndex(to);
    Refill(to);
}

void TPictureContainerEditor::UpdateButtons()
{
    const int row = FList->currentRow();
    FRemove->setEnabled(row >= 0);
    FUp->setEnabled(row > 0);
    // With 3 pictures and row 2 current, 2 + 1 < 3 fails and Down is disabled.
    FDown->setEnabled(row >= 0 && row + 1 < FItems->Count());
    FTag->setEnabled(row >= 0);
}
