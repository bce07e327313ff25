#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

/// Edges of its parent to which a control keeps its distance when the parent is resized.
enum TAnchor : int {
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8,
};
using TAnchors = int;

/// Lays out controls that sit at fixed design positions in `parent`: a control anchored to the
/// left and right edges stretches with the parent's width, one anchored to the right edge only
/// keeps its distance to it, and likewise for top and bottom. Distances are measured against the
/// parent's design size, so controls can be anchored before the parent takes its real size.
class TAnchorLayout : public QObject {
    Q_OBJECT
public:
    TAnchorLayout(QWidget* parent, QSize designSize);

    /// Anchors `control` (a child of the parent) with its current geometry as design geometry.
    void Anchor(QWidget* control, TAnchors anchors);
    /// Gives an anchored control another design geometry, for a layout that moves controls (rows
    /// that come and go); Apply places it.
    void SetDesignGeometry(QWidget* control, const QRect& design);
    /// The design geometry of an anchored control; an empty rectangle for any other.
    QRect DesignGeometry(const QWidget* control) const;
    /// Places every control for the parent's current size.
    void Apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TItem {
        QWidget* Control;
        QRect Design;
        TAnchors Anchors;
    };
    QWidget* Parent;
    QSize DesignSize;
    std::vector<TItem> Items;
};
