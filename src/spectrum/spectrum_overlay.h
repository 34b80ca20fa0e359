#pragma once
// What the spectrum view shows above its plot picture: the cross-hair and its
// readout, the markers with their number labels and selection frames, the
// measurement readouts and the peak label. None of it is ever drawn into the
// plot picture, so a marker never hides or changes the curve it sits on.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <array>
#include <string>

class QPainter;
class QRegion;

namespace vx::gui {

struct OverlayLabel {
    std::string text;
    int left = 0; // window pixels
    int top = 0;
    bool visible = false;
};

struct MarkerSlot {
    bool cross = false; // both diagonals shown
    int x = 0;          // centre, plot pixels
    int y = 0;
    OverlayLabel label; // plot pixels
    bool frame = false;
    int frameLeft = -20; // plot pixels
    int frameTop = 0;
};

inline constexpr int kMarkerSlots = 22; // lblMC(0..21); lines and frames use 0..20

struct SpectrumOverlay {
    bool vertShown = false; // lnVert, plot pixels
    int vertX = 0;
    bool horzShown = false; // lnPec_G
    int horzY = 0;
    OverlayLabel freq;      // lblMyFr
    OverlayLabel level;     // lbldB
    std::array<OverlayLabel, 7> readouts; // An(0..6)
    OverlayLabel peak;      // lblAbout
    std::array<MarkerSlot, kMarkerSlots> markers;
};

// Paints the overlay: plot-pixel items offset to the plot rectangle and
// clipped to it, window items as they stand; a label only where its line
// meets the exposed area.
void paintSpectrumOverlay(QPainter& p, const SpectrumOverlay& o, const QRect& plotRect, const QRegion& exposed,
                          const QColor& markerColor, const QColor& cursorColor);

} // namespace vx::gui
