// The spectrum readouts of a file read the same whatever file was loaded
// before it: the word size that sets the width of the measurement windows
// comes from the file itself or is unknown, never from the file before.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "import/import_flow.h"
#include "model/settings_file.h"
#include "spectrum/frm_fft_a.h"
#include "support/fixtures_import.h"
#include "support/fixtures_text.h"

namespace vx::test {
namespace {

constexpr int kN = 256;

// A tone a quarter bin above bin 5 with its second harmonic 40 dB down,
// rounded to 16-bit words.
std::vector<int> toneWords()
{
    std::vector<int> v;
    for (int n = 0; n < kN; ++n) {
        const double t = 2 * 3.14159265358979323846 * 5.25 * n / kN;
        v.push_back(static_cast<int>(std::lround(10000 * std::cos(t) + 100 * std::cos(2 * t + 0.5))));
    }
    return v;
}

class ReadoutWordSize : public ImportHarness {
public:
    void SetUp() override
    {
        ImportHarness::SetUp();
        ReadINI();
        auto& c = common();
        c.SamplesPerTrace = c.FftSizeSetting = kN;
        c.PadToPow2 = true;
        c.FftWindow = 10; // Uniform
        c.YScaleLinear = false;
        c.ThdInDb = 1;
        c.SnrOn = c.ThdOn = c.SinadOn = true;
    }

    // Imports the file as the Import command does and gives the SNR, THD and
    // SINAD readouts the spectrum view shows for its first trace.
    std::string readouts(const std::string& name, const Bytes& bytes)
    {
        const import::LoadReport r = import::importData(importFile(name, bytes), 1, import::importFilters(1));
        EXPECT_EQ(r.outcome, import::LoadOutcome::Loaded) << name << ": " << r.message;
        auto view = std::make_unique<gui::FrmFftA>();
        view->NewValue();
        const auto& a = view->overlay().readouts;
        return a[0].text + a[1].text + a[2].text;
    }

    Bytes wav(int bits)
    {
        std::vector<int> words = toneWords();
        if (bits == 16)
            return wavFile({.samples = pcm16(words)});
        Bytes bytes;
        for (int w : words)
            bytes.push_back(static_cast<std::uint8_t>(std::lround(w / 100.0) + 128));
        return wavFile({.bits = 8, .samples = bytes});
    }

    Bytes csv()
    {
        std::vector<double> values;
        for (int w : toneWords())
            values.push_back(w / 10000.0);
        const std::string text = csvText(values);
        return Bytes(text.begin(), text.end());
    }

    // A radar file of 16-bit words before the file under test.
    Bytes radar() { return dztFile({.samplesPerScan = kN, .bits = 16, .data = Bytes(kN * 2 * 4, 0x80)}); }
    Bytes radar8() { return dztFile({.samplesPerScan = kN, .bits = 8, .data = Bytes(kN * 4, 0x80)}); }
};

TEST_F(ReadoutWordSize, AFileReadsTheSameAfterAFreshStartAndAfterAnyOtherFile)
{
    struct Case {
        const char* name;
        std::string file;
        Bytes (ReadoutWordSize::*bytes)();
        std::string shown; // from tests/pipeline/tone_readouts.py; empty: not computed apart
    };
    // 16-bit words: windows of 20 bins; 8-bit words and text columns, whose
    // word size is unknown: 10 bins.
    const Case cases[] = {
        {"wav16", "tone.wav", nullptr, "SNR: 28.64dB  THD: N/A  SINAD: N/A  "},
        {"wav8", "tone8.wav", nullptr, "SNR: 27.46dB  THD: N/A  SINAD: N/A  "},
        {"csv", "tone.csv", &ReadoutWordSize::csv, ""},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        auto file = [&] { return c.bytes ? (this->*c.bytes)() : wav(name == "wav8" ? 8 : 16); };
        const std::string fresh = readouts(c.file, file());
        if (!c.shown.empty()) {
            EXPECT_EQ(fresh, c.shown) << name;
        }
        readouts("before.dzt", radar());
        EXPECT_EQ(readouts(c.file, file()), fresh) << name << " after a 16-bit radar file";
        readouts("before8.dzt", radar8());
        EXPECT_EQ(readouts(c.file, file()), fresh) << name << " after an 8-bit radar file";
    }
}

} // namespace
} // namespace vx::test
