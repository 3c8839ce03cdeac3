#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/LibraryOnDemand.h"

namespace {

// Tables as the program's own: one of a library that is there, one of a
// library that is not, one naming a function its library lacks.
#define C_FUNCTIONS(F) F(strlen) F(atoi)
MILNEA_LIBRARY_TABLE(CFunctions, "libc.so.6", C_FUNCTIONS)

MILNEA_LIBRARY_TABLE(MissingLibrary, "libmilnea-nowhere.so.0", C_FUNCTIONS)

// A function no library has, declared so that the table can name it.
extern "C" int milnea_nowhere(const char*);
#define NOWHERE_FUNCTIONS(F) F(atoi) F(milnea_nowhere)
MILNEA_LIBRARY_TABLE(MissingFunction, "libc.so.6", NOWHERE_FUNCTIONS)

TEST(LibraryOnDemand, APresentLibrarysFunctionsAreCalledThroughTheTable) {
    QString whyNot;
    const CFunctions* c = functionsOf<CFunctions>(&whyNot);
    ASSERT_NE(c, nullptr) << whyNot.toStdString();
    EXPECT_EQ(c->strlen("386"), 3u);
    EXPECT_EQ(c->atoi("386"), 386);
    // The same table the second time.
    EXPECT_EQ(functionsOf<CFunctions>(), c);
}

TEST(LibraryOnDemand, AMissingLibraryOrFunctionGivesNoTableAndSaysWhich) {
    QString whyNot;
    EXPECT_EQ(functionsOf<MissingLibrary>(&whyNot), nullptr);
    EXPECT_TRUE(whyNot.contains(QStringLiteral("libmilnea-nowhere.so.0"))) << whyNot.toStdString();
    // Asked again, still none and still the reason.
    whyNot.clear();
    EXPECT_EQ(functionsOf<MissingLibrary>(&whyNot), nullptr);
    EXPECT_FALSE(whyNot.isEmpty());

    whyNot.clear();
    EXPECT_EQ(functionsOf<MissingFunction>(&whyNot), nullptr);
    EXPECT_TRUE(whyNot.contains(QStringLiteral("milnea_nowhere"))) << whyNot.toStdString();
}

}  // namespace
