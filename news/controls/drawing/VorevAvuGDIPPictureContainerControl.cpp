/*
 * Turns a container's named pictures into property text and back, and puts that container on a
 * form as a small widget. A static schema lists an item's values; the collection templates use it
 * in both directions with a default-constructed item as the base, so an item writes only what
 * differs from a new one. The control passes its object name on to the container it owns, and the
 * lookup at the end searches a window for a container by that name.
 */
#include "drawing/VorevAvuGDIPPictureContainerControl.h"

#include "drawing/VorevAvuLuxSettingsText.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A named picture as property text: its name, tag and picture file bytes.
const TSettingsSchema<TPictureItem>& PictureItemSchema()
{
    static const TSettingsSchema<TPictureItem> schema = [] {
        TSettingsSchema<TPictureItem> s;
        s.Text(
            "Name", [](const TPictureItem& I) { return I.Name(); },
            [](TPictureItem& I, const QString& V) { I.SetName(V); });
        // The default range of Int is that of a 32-bit integer, so a larger number in the text
        // raises an error before the cast to int could cut it.
        s.Int(
            "Tag", [](const TPictureItem& I) { return I.Tag(); },
            [](TPictureItem& I, qint64 V) { I.SetTag(int(V)); });
        s.Object<TLuxGDIPPicture>(
            "Picture", [](const TPictureItem& I) { return I.Picture(); }, PictureSchema());
        return s;
    }();
    return schema;
}

const TPictureItem* FreshItem(int)
{
    static const TPictureItem fresh;
    return &fresh;
}

} // namespace

TGDIPPictureContainerControl::TGDIPPictureContainerControl(QWidget* Parent)
    : QWidget(Parent)
    , FContainer(new TGDIPPictureContainer(this))
{
    resize(sizeHint());
    // The container is found by the control's name.
    connect(this, &QObject::objectNameChanged, FContainer,
        [this](const QString& Name) { FContainer->setObjectName(Name); });
    setVisible(false);
}

TGDIPPictureContainerControl::~TGDIPPictureContainerControl() = default;

QStringList TGDIPPictureContainerControl::ItemsText() const
{
    return PictureItemsText(FContainer->Items());
}

QStringList PictureItemsText(const TPictureCollection* Items)
{
    return CollectionToText(PictureItemSchema(), QStringLiteral("Items"), *Items, FreshItem);
}

void TGDIPPictureContainerControl::SetItemsText(const QStringList& Lines)
{
    // One scratch item serves all items in turn: a value missing from an item's text is set back
    // to the base's, so nothing carries over from the item before.
    TPictureItem scratch;
    FLastError = ApplyCollectionText(
        PictureItemSchema(), QStringLiteral("Items"), *FContainer->Items(), Lines, FreshItem, scratch);
    ReportSettingsText(this, "Items", FLastError);
    update();
}

void TGDIPPictureContainerControl::SetDesignTime(bool Value)
{
    FDesignTime = Value;
    setVisible(Value);
}

void TGDIPPictureContainerControl::paintEvent(QPaintEvent*)
{
    if (!FDesignTime)
        return;
    // A picture frame with the number of pictures held.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 1.5 wide pen: at 32 by 32 the frame runs from 1.5 to 30.5 and
    // its line reaches 0.75 to 31.25, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(QColor(0x55, 0x6b, 0x8d), 1.5));
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawRoundedRect(r, 3, 3);
    QPainterPath hill;
    hill.moveTo(r.left() + 3, r.bottom() - 3);
    hill.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.65, r.bottom() - r.height() * 0.3);
    hill.lineTo(r.right() - 3, r.bottom() - 3);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7d, 0xa9, 0x5a));
    p.drawPath(hill);
    p.setBrush(QColor(0xf2, 0xb6, 0x32));
    p.drawEllipse(
        QPointF(r.right() - r.width() * 0.28, r.top() + r.height() * 0.28), r.width() * 0.1, r.width() * 0.1);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(r, Qt::AlignRight | Qt::AlignBottom, QString::number(FContainer->Items()->Count()));
}

TGDIPPictureContainer* FindPictureContainer(const QWidget* Widget, const QString& Name)
{
    // A null name would make findChild accept a container of any name.
    if (!Widget || Name.isEmpty())
        return nullptr;
    return Widget->window()->findChild<TGDIPPictureContainer*>(Name);
}
