/*
 * Checks how an import recognises a file kind and how the open dialog lists its filters. One part
 * maps a file name to a FileKind and stores it in the flags of CommonSettings, from which the same
 * kind must be read back. The other asks importFilters for the order that a default type gives,
 * then turns the selected position back into the RADSYS or ERA variant. Each test builds its own
 * settings or list, so their order is free.
 */
#include <gtest/gtest.h>

#include "import/import_kinds.h"

namespace vx::import {
namespace {

struct KindCase {
    const char* name;
    FileKind kind;
};

class KindFromName : public ::testing::TestWithParam<KindCase> {};

// The match needs no dot, so a plain "dt" is Dt. It is still not a bare suffix test for the long
// extensions: LINE7.SEGY is Sgy, but x.aseg2 is None although it ends in seg2.
TEST_P(KindFromName, ComparesTheLastLettersInUpperCase)
{
    EXPECT_EQ(fileKindFromName(GetParam().name), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KindFromName,
    ::testing::Values(KindCase{"A.wav", FileKind::Wav}, KindCase{"A.Wav", FileKind::Wav},
                      KindCase{"A.WAV", FileKind::Wav}, KindCase{"scope.sht", FileKind::Sht},
                      KindCase{"FILE____032.DZT", FileKind::Dzt}, KindCase{"x.rd3", FileKind::Rd3},
                      KindCase{"x.sgy", FileKind::Sgy}, KindCase{"x.SG2", FileKind::Sg2},
                      KindCase{"A.DT1", FileKind::Dt1}, KindCase{"A.dt", FileKind::Dt},
                      KindCase{"a.csv", FileKind::Csv}, KindCase{"a.dat", FileKind::Dat},
                      KindCase{"notes.txt", FileKind::None}, KindCase{"a.vdx", FileKind::None},
                      KindCase{"", FileKind::None}, KindCase{"dt", FileKind::Dt},
                      // Real seismic files often carry the long extensions.
                      KindCase{"20130107_103041000.CET.3c.cont.0.seg2", FileKind::Sg2},
                      KindCase{"LINE7.SEGY", FileKind::Sgy}, KindCase{"x.aseg2", FileKind::None}));

TEST(KindFlags, ExactlyOneFlagAndNoneChangesNothing)
{
    CommonSettings c;
    // A flag left by an earlier data set in the program's own format has to be dropped when
    // another kind is set.
    c.FileIsOwnFormat = true;
    setFileKindFlags(c, FileKind::Dt);
    EXPECT_TRUE(c.FileIsDt);
    EXPECT_FALSE(c.FileIsDt1 || c.FileIsWav || c.FileIsOwnFormat);
    // None is no way to reset: Dt survives it, and clearing needs clearFileKindFlags.
    setFileKindFlags(c, FileKind::None);
    EXPECT_TRUE(c.FileIsDt);
    clearFileKindFlags(c);
    EXPECT_FALSE(anyFileKind(c));
}

TEST(KindFlags, EveryKindIsReadBackFromItsFlag)
{
    // A reload finds its reader from the flags the import set.
    for (FileKind kind : {FileKind::Wav, FileKind::Sht, FileKind::Dzt, FileKind::Rd3, FileKind::Sgy, FileKind::Sg2,
                          FileKind::Dt1, FileKind::Dt, FileKind::Csv, FileKind::Dat}) {
        CommonSettings c;
        setFileKindFlags(c, kind);
        EXPECT_EQ(fileKindOfFlags(c), kind);
        clearFileKindFlags(c);
        EXPECT_EQ(fileKindOfFlags(c), FileKind::None);
    }
}

// radsys and era are the 1-based positions of types 6 and 12 in order. Default type 6 gives 6, 4,
// 5, 3, 7, 12 and so on, hence 1 and 6. The types 0 and 13, just outside the range, give an empty
// list and 0 for both.
struct OrderCase {
    int defaultType;
    std::vector<int> order;
    int radsys;
    int era;
};

class FilterOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FilterOrder, ListsTheDefaultFirstAndNotesTheVariantPositions)
{
    ImportFilterList list = importFilters(GetParam().defaultType);
    std::vector<int> types;
    for (const auto& f : list.filters)
        types.push_back(f.type);
    EXPECT_EQ(types, GetParam().order);
    EXPECT_EQ(list.radsysPosition, GetParam().radsys);
    EXPECT_EQ(list.eraPosition, GetParam().era);
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, FilterOrder,
    ::testing::Values(OrderCase{1, {1, 2, 3, 4, 5, 6, 7, 12, 8, 9, 10, 11}, 6, 8},
                      OrderCase{2, {2, 1, 3, 4, 5, 6, 7, 12, 8, 9, 10, 11}, 6, 8},
                      OrderCase{3, {3, 4, 5, 6, 7, 12, 8, 9, 10, 11, 1, 2}, 4, 6},
                      OrderCase{4, {4, 3, 5, 6, 7, 12, 8, 9, 10, 11, 1, 2}, 4, 6},
                      OrderCase{5, {5, 3, 4, 6, 7, 12, 8, 9, 10, 11, 1, 2}, 4, 6},
                      OrderCase{6, {6, 4, 5, 3, 7, 12, 8, 9, 10, 11, 1, 2}, 1, 6},
                      OrderCase{7, {7, 12, 4, 5, 3, 6, 8, 9, 10, 11, 1, 2}, 6, 2},
                      OrderCase{8, {8, 4, 5, 3, 6, 7, 12, 9, 10, 11, 1, 2}, 5, 7},
                      OrderCase{9, {9, 4, 5, 3, 6, 7, 12, 8, 10, 11, 1, 2}, 5, 7},
                      OrderCase{10, {10, 4, 5, 3, 6, 7, 12, 8, 9, 11, 1, 2}, 5, 7},
                      OrderCase{11, {11, 4, 5, 3, 6, 7, 12, 8, 9, 10, 1, 2}, 5, 7},
                      OrderCase{12, {12, 7, 4, 5, 3, 6, 8, 9, 10, 11, 1, 2}, 6, 1},
                      OrderCase{0, {}, 0, 0}, OrderCase{13, {}, 0, 0}));

TEST(FilterText, TheDialogTextsAreTheProgramsOwn)
{
    EXPECT_EQ(importFilter(1).text(), "WAVE Files(*.wav)|*.wav|");
    EXPECT_EQ(importFilter(2).text(), "Wavestar\xC2\xAE Files(*.SHT)|*.SHT|");
    EXPECT_EQ(importFilter(4).text(), "Mal\xC3\xA5 files(*.rd3)|*.rd3|");
    EXPECT_EQ(importFilter(7).text(), "Seismic files SEG-2(*sg2)|*.sg2|");
    EXPECT_EQ(importFilter(10).text(), "Comma Separated Value (*.CSV)|*.CSV|");
    EXPECT_EQ(importFilter(12).text(), "SPRScan ERA SEG-2(*sg2)|*.sg2|");
    ImportFilterList list = importFilters(11);
    EXPECT_EQ(list.text().rfind("Dat Files (*.dat)|*.dat|Malå", 0), 0u);
    ASSERT_EQ(list.dialogFilters().size(), 12u);
    // The dialog shows MYFILE.DAT as well as myfile.dat.
    EXPECT_EQ(list.dialogFilters()[0].pattern, "*.dat;*.DAT");
    EXPECT_EQ(bothCases("*.SHT"), "*.sht;*.SHT");
    // The text of type 7 names only *.sg2, but its dialog pattern also has the seg2 spelling, so
    // files that fileKindFromName takes as Sg2 are visible.
    EXPECT_EQ(importFilters(7).dialogFilters()[0].pattern, "*.sg2;*.SG2;*.seg2;*.SEG2");
}

TEST(VariantChoice, FollowsTheSelectedFilterPosition)
{
    ImportFilterList six = importFilters(6);
    EXPECT_TRUE(isRadsysChoice(six, 1));
    EXPECT_FALSE(isRadsysChoice(six, 3)); // "Seismic files(*.sgy)" third: standard SEG-Y
    ImportFilterList one = importFilters(1);
    EXPECT_TRUE(isEraChoice(one, 8));
    // Position 7 is type 7, which has the same *.sg2 pattern as the ERA filter at 8, so the
    // position alone tells the two apart.
    EXPECT_FALSE(isEraChoice(one, 7));
    ImportFilterList none = importFilters(0);
    // An empty list stores 0 for both positions, so comparing positions alone would wrongly accept
    // a choice of 0.
    EXPECT_FALSE(isEraChoice(none, 0));
    EXPECT_FALSE(isRadsysChoice(none, 0));
}

} // namespace
} // namespace vx::import
