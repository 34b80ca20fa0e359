// The spectrum view's level line and its GPR band search.

#include <QFontMetrics>
#include <QPainter>

#include "mainwindow/frm_main.h"
#include "model/common_settings.h"
#include "spectrum/frm_fft_a.h"
#include "spectrum/gpr_band.h"

namespace vx::gui {

namespace {
constexpr int kLevelButton = 54;
} // namespace

// Works out the line's row and text once and keeps them in levelLine_; paintLevelLine only reads
// them, so a changed level, scale or plot size shows after another call. When no row results, the
// line counts as not placed and c.LevelLineY keeps its former value.
void FrmFftA::VisaDb()
{
    auto& c = common();
    const int height = picRect_.height();
    const auto y = spectrum::levelLineY(c.LevelDb, c.ShowAsDbfs, c.OffsetLog, c.PlotRange, height);
    levelLine_.placed = y.has_value();
    if (y) {
        c.LevelLineY = *y;
        spectrum::LevelTextInput in;
        in.levelDb = c.LevelDb;
        in.lineY = *y;
        in.plotLeft = picRect_.left();
        in.plotTop = picRect_.top();
        in.plotWidth = picRect_.width();
        in.viewWidth = width();
        in.textHeight = labelHeight();
        const QFontMetrics fm(font());
        // Clamped before the cast, since converting a float beyond int's range is undefined; a row
        // of 3e9 becomes 1000000, which the plot clip hides.
        levelLine_.y = static_cast<int>(std::clamp(*y, -1e6f, 1e6f));
        levelLine_.text = spectrum::levelText(in, [&fm](const std::string& t) {
            return fm.horizontalAdvance(QString::fromStdString(t));
        });
    }
    if (frmMainExists())
        frmMain().setButtonValue(kLevelButton, 1);
    update();
}

void FrmFftA::paintLevelLine(QPainter& p)
{
    if (!common().LevelOn || !levelLine_.placed)
        return;
    p.save();
    // The line lies on the plot only; its text stands beside it.
    p.setClipRect(picRect_);
    p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
    // The stored row counts from the plot's top: row 50 with the plot at 30 is painted at 80.
    const int y = picRect_.top() + levelLine_.y;
    p.drawLine(picRect_.left(), y, picRect_.right(), y);
    p.setClipping(false);
    p.setPen(Qt::black);
    const spectrum::LevelText& t = levelLine_.text;
    const int lh = labelHeight();
    p.drawText(QRect(t.left, t.top, width(), lh), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(t.caption));
    if (t.unitBelow)
        p.drawText(QRect(t.unitLeft, t.unitTop, width(), lh), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("dB"));
    p.restore();
}

// Depends on the spectrum and peak fields being current; it stores both cuts in the shared state
// and requests no repaint.
void FrmFftA::GPRFilter()
{
    auto& c = common();
    const spectrum::GprCuts cuts =
        spectrum::gprCuts(c.SpectrumMag, c.AnalysisBins, c.FullScale, c.PeakBin, c.PeakDb, c.BinWidth, GprCutOffset);
    c.GprLowCut = cuts.low;
    c.GprHighCut = cuts.high;
}

} // namespace vx::gui
