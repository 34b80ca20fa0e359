// The text-format samples live apart: their fixture writers share names with
// the radar writers.
#include "sample_files.h"

#include "support/fixtures_text.h"

namespace vx::test {

std::vector<SampleFile> textSampleFiles()
{
    std::vector<SampleFile> files;
    TekSpec tek;
    tek.samples = rampSamples(64);
    const Bytes ramp = tekFile(tek);
    // The samples take 4 bytes each at the end of the file, so everything before the last 64 * 4 =
    // 256 bytes is header.
    files.push_back({"ramp.sht", ramp, "", {}, static_cast<std::int64_t>(ramp.size() - 64 * 4), "tek"});
    tek.header = "Ch2,TDS 3012,1.0E-1,2.5E-6,32";
    tek.samples = rampSamples(32);
    const Bytes ch2 = tekFile(tek);
    files.push_back({"ch2.sht", ch2, "", {}, static_cast<std::int64_t>(ch2.size() - 32 * 4), "tek"});

    files.push_back({"ramp.csv", textBytes(csvText(rampValues(80))), "", {}, 64, "csv"});
    // Mixes quoted and bare fields, a comma inside quotes and an empty line between rows.
    files.push_back({"quoted.csv",
                     textBytes("\"Time\",\"Volts, ch 1\"\r\n\"0\",\"1.5\"\r\n\r\n1e-6,2\r\n2e-6,3\r\n"
                               "3e-6,\"4\"\r\n4e-6,5\r\n5e-6,6\r\n"),
                     "", {}, 40, "csv"});
    // The description lies in the companion, so headerBytes is 0. The companion's first line must
    // equal the number of values, here 64.
    files.push_back({"ramp.dat", textBytes(datText(rampValues(64))), ".hdr", textBytes("64\n1E-06\n"), 0, "dat"});
    // Eight values in whole, fractional, negative and exponent notation, matching the 8 in the
    // companion.
    files.push_back({"short.dat", textBytes("1\r\n-2.5\r\n3e2\r\n0\r\n4\r\n5\r\n-6\r\n7\r\n"), ".hdr",
                     textBytes("8\r\n 0.001 \r\n"), 0,
                     "dat"});
    return files;
}

} // namespace vx::test
