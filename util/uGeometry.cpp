/*
 * Status-bar rectangle arithmetic: a rectangle from a size, centring one rectangle in another, and
 * the panel under a point, found by summing panel widths from the left.
 */
#include "uGeometry.h"

#include <cstddef>
#include <cstdint>

TRect SizeRect(int width, int height) {
    return TRect{0, 0, width, height};
}

void CenterRect(TRect& inner, const TRect& outer) {
    inner.Left = outer.Left + ((outer.Right - outer.Left) - (inner.Right - inner.Left)) / 2;
    inner.Top = outer.Top + ((outer.Bottom - outer.Top) - (inner.Bottom - inner.Top)) / 2;
}

int PanelAtPoint(std::span<const int> panelWidths, int barWidth, int barHeight, int x, int y) {
    if (x < 0 || x > barWidth || y < 0 || y > barHeight) {
        return -1;
    }
    // Widths {50, 100} with x = 50: the running edge 50 is not past x, but 150 is, so panel 1 is
    // returned.
    std::int64_t right = 0;
    for (std::size_t i = 0; i < panelWidths.size(); ++i) {
        right += panelWidths[i];
        if (right > x) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
