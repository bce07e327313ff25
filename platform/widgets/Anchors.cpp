/*
 * Keeps each anchored control's design rectangle and recomputes its geometry whenever the parent
 * is resized. The event filter installed on the parent calls Apply, which takes the difference
 * between the parent's current and design size and, per axis through Place, leaves each control,
 * shifts it or stretches it.
 */
#include "Anchors.h"

#include <QEvent>
#include <QWidget>

TAnchorLayout::TAnchorLayout(QWidget* parent, QSize designSize)
    : QObject(parent), Parent(parent), DesignSize(designSize) {
    // Filtering the parent's own events is what lets a resize reach Apply without the parent's
    // class knowing about the layout.
    parent->installEventFilter(this);
}

void TAnchorLayout::Anchor(QWidget* control, TAnchors anchors) {
    // The geometry at anchoring time becomes the design; anchoring the same control twice adds a
    // second entry, and Apply then places it twice, the later entry's result staying.
    Items.push_back({control, control->geometry(), anchors});
}

// Every entry of the control is changed; a control never anchored is ignored.
void TAnchorLayout::SetDesignGeometry(QWidget* control, const QRect& design) {
    for (TItem& item : Items) {
        if (item.Control == control)
            item.Design = design;
    }
}

QRect TAnchorLayout::DesignGeometry(const QWidget* control) const {
    for (const TItem& item : Items) {
        if (item.Control == control)
            return item.Design;
    }
    return {};
}

namespace {

// One axis: `near` and `far` say which of the parent's edges the control keeps its distance to;
// with both it stretches, with far only it moves, otherwise it stays.
void Place(int designPos, int designLength, bool nearAnchored, bool farAnchored, int growth,
           int& pos, int& length) {
    pos = designPos;
    length = designLength;
    if (nearAnchored && farAnchored) {
        // Example: a 100-wide control in a 400-wide design parent gets width 50 at 350 (growth
        // -50) and width 0, not -50, at 250.
        length = std::max(0, designLength + growth);
    } else if (farAnchored) {
        pos = designPos + growth;
    }
}

} // namespace

void TAnchorLayout::Apply() {
    // Negative when the parent is smaller than its design size, which moves or shrinks controls
    // accordingly.
    const int dx = Parent->width() - DesignSize.width();
    const int dy = Parent->height() - DesignSize.height();
    for (const TItem& item : Items) {
        int x, width, y, height;
        Place(item.Design.x(), item.Design.width(), item.Anchors & akLeft, item.Anchors & akRight,
              dx, x, width);
        Place(item.Design.y(), item.Design.height(), item.Anchors & akTop, item.Anchors & akBottom,
              dy, y, height);
        item.Control->setGeometry(x, y, width, height);
    }
}

bool TAnchorLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Parent && event->type() == QEvent::Resize)
        Apply();
    // The event is passed on, so the parent still handles its own resize.
    return QObject::eventFilter(watched, event);
}
