#pragma once

#include <span>

// Rectangles and hit tests of the status bar, in pixels, free of any widget so that they are
// tested without a window.

/// A rectangle in pixels; right and bottom are exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

/// The rectangle (0, 0, width, height).
TRect SizeRect(int width, int height);

/// Moves the left and top of `inner` so that a picture of its size sits centred in `outer`;
/// right and bottom stay as they were.
void CenterRect(TRect& inner, const TRect& outer);

/// Index of the panel under (x, y) in a status bar of `barWidth` by `barHeight` whose panels have
/// `panelWidths` from the left, or -1 when the point is outside the bar or right of every panel.
int PanelAtPoint(std::span<const int> panelWidths, int barWidth, int barHeight, int x, int y);
