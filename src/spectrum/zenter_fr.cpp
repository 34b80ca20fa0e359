/*
 * A small modeless dialog takes a centre frequency and a span and turns them into the band that
 * the spectrum view shows. Apply passes the four entries to the span calculation, stores an
 * accepted band in the shared settings, and only then redraws, because the drawing code reads the
 * band from there. Cancel clears the span flag and redraws in the same way. One guarded pointer
 * holds the dialog, and the free functions at the end show, find and close it through that
 * pointer.
 */
#include "spectrum/zenter_fr.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/frm_main.h"
#include "mainwindow/views.h"
#include "model/common_settings.h"
#include "pipeline/plot_columns.h"
#include "platform/seams.h"
#include "spectrum/spectrum_dialog_parts.h"
#include "spectrum/span_setup.h"

namespace vx::gui {

namespace {

QPointer<ZenterFr>& instance()
{
    // QPointer turns null by itself when the dialog is destroyed, so callers never see a stale
    // pointer and need only test for null.
    static QPointer<ZenterFr> dialog;
    return dialog;
}

constexpr int kSpanButton = 33;

QComboBox* unitBox(bool editable)
{
    auto* box = new QComboBox;
    box->setEditable(editable);
    box->addItems({QStringLiteral("Hz"), QStringLiteral("kHz"), QStringLiteral("MHz")});
    box->setFont(arial9());
    return box;
}

// Span mode is off: the Span button and menu item say so.
void releaseSpanCommand()
{
    markCommand(kSpanButton, "mnuSpan", false);
}

// The plot columns, the references and the spectrum view for the span state.
void redrawForSpan()
{
    // An open view redraws itself for the new span state. With no view, the plot columns are
    // recomputed directly, and the reference columns too if references are active.
    if (SpectrumView* v = frmFFT_A()) {
        v->refresh();
        return;
    }
    vx::SamToWidth();
    if (common().FftRefsActive)
        vx::SamToWidth_Ref();
}

} // namespace

ZenterFr::ZenterFr(QWidget* parent) : ApplyDialog(parent, ViewSpectrum, EscCancels)
{
    setWindowTitle(QStringLiteral("Span setup"));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox;
    auto* grid = new QGridLayout(frame);
    auto label = [](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setFont(arial9());
        return l;
    };
    txtCenter_ = new QLineEdit;
    txtSp_ = new QLineEdit;
    for (QLineEdit* e : {txtCenter_, txtSp_})
        e->setFont(arial9());
    combo1_ = unitBox(false); // a choice from the list only
    combo2_ = unitBox(true);
    grid->addWidget(label("Center Frequency (Fo) :"), 0, 0, 1, 2);
    grid->addWidget(txtCenter_, 1, 0);
    grid->addWidget(combo1_, 1, 1);
    grid->addWidget(label("Span:"), 2, 0, 1, 2);
    grid->addWidget(txtSp_, 3, 0);
    grid->addWidget(combo2_, 3, 1);
    outer->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    addButtons(buttons);
    outer->addLayout(buttons);
    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(txtCenter_, combo1_);
    setTabOrder(combo1_, txtSp_);
    setTabOrder(txtSp_, combo2_);
    setTabOrder(combo2_, okButton());
    setTabOrder(okButton(), cancelButton());
    setTabOrder(cancelButton(), applyButton());
    txtCenter_->setFocus();

    // Choosing the centre's unit chooses the span's too.
    connect(combo1_, &QComboBox::activated, this, [this] { combo2_->setCurrentText(combo1_->currentText()); });
    watch(txtCenter_);
    watch(txtSp_);
    watch(combo1_);
    watch(combo2_);

    // Both units start as the peak readout's.
    const QString unit = QString::fromStdString(common().PeakFreqUnit);
    // A unit whose factor is 0 is not taken over, and both boxes then stay on their first entry,
    // Hz.
    if (spectrum::unitFactor(unit.toStdString()) != 0) {
        combo1_->setCurrentText(unit);
        combo2_->setCurrentText(unit);
    }
    Applied = false;
}

bool ZenterFr::apply()
{
    auto& c = common();
    const spectrum::SpanEntries entries{txtCenter_->text().toStdString(), combo1_->currentText().toStdString(),
                                        txtSp_->text().toStdString(), combo2_->currentText().toStdString()};
    const spectrum::SpanResult r = spectrum::spanFromEntries(entries, c.FreqMax, c.BinWidth);
    // The texts are written back before the result is tested, so a rejected entry is also replaced
    // by what the calculation returned.
    txtCenter_->setText(QString::fromStdString(r.centerText));
    txtSp_->setText(QString::fromStdString(r.spanText));
    if (!r.accepted) {
        // A rejection without a message stays silent. Either way the stored band and the span flag
        // are left as they were.
        if (!r.message.empty()) {
            const bool unexpected = r.message == "Unexpected error.";
            platform::showMessage({r.message, unexpected ? platform::MsgIcon::Critical : platform::MsgIcon::Information,
                                   platform::MsgButtons::Ok});
        }
        return false;
    }
    const spectrum::SpanBand& b = r.band;
    c.SpanCenter = b.center;
    c.SpanEntered = b.entered;
    c.SpanStart = b.start;
    c.SpanEnd = b.end;
    // Span mode and the logarithmic axis exclude each other: applying a span sets the linear scale
    // here, and the logarithmic axis command clears SpanOn.
    c.XScale = 1;
    c.SpanFirstBin = b.firstBin;
    c.SpanLastBin = b.lastBin;
    c.SpanWidth = b.width;
    c.SpanBinCount = b.binCount;
    c.SpanOn = true;
    // The span is drawn on a linear axis: its menu marks say so.
    if (frmMainExists()) {
        frmMain().markXScale();
        frmMain().StatusBarSet();
    }
    redrawForSpan();
    restartSpanWaterfall();
    if (c.BscanShow == 1 && c.BscanTimeViewOpen)
        if (WaterfallView* w = frmBscan_Time())
            w->refresh();
    return true;
}

void ZenterFr::cancel()
{
    // The flag has to be cleared before the redraw, which would otherwise still find span mode on.
    // The band's own figures stay in the settings.
    common().SpanOn = false;
    redrawForSpan();
    restartSpanWaterfall();
    releaseSpanCommand();
}

void ZenterFr::Form_Unload()
{
    // Closing after a successful Apply leaves the Span button and menu mark on, since the span
    // outlives the dialog.
    if (!common().SpanOn)
        releaseSpanCommand();
}

ZenterFr* zenterFr()
{
    return instance().data();
}

ZenterFr* showSpanDialog(QWidget* owner)
{
    return showSingle(instance(), [owner] { return new ZenterFr(owner); });
}

void closeSpanDialog()
{
    // With no dialog open this does nothing.
    if (ZenterFr* d = zenterFr())
        d->close();
}

} // namespace vx::gui
