// The words of a number typed past its field's range: the numbers the field's type takes, by the
// type the server names (COLUMN_TYPE), added to the server's "Out of range value" alone.
#include "KXCOStoredValue.h"

#include <gtest/gtest.h>

TEST(StoredValueWords, ANumberPastItsFieldIsToldTheRangeOfItsType)
{
    const std::string outOfRange = "Out of range value for column 'Qty' at row 1";
    const struct
    {
        const char* type;
        std::string words;
    } cases[] = {
        {"decimal(8,2)", "; the field \"Qty\" takes numbers from -999999.99 to 999999.99 "
                         "(decimal(8,2))"},
        {"decimal(5,0) unsigned", "; the field \"Qty\" takes numbers from 0 to 99999 "
                                  "(decimal(5,0) unsigned)"},
        {"decimal(2,2)", "; the field \"Qty\" takes numbers from -0.99 to 0.99 (decimal(2,2))"},
        {"int(11)", "; the field \"Qty\" takes numbers from -2147483648 to 2147483647 (int(11))"},
        {"tinyint(3) unsigned zerofill",
         "; the field \"Qty\" takes numbers from 0 to 255 (tinyint(3) unsigned zerofill)"},
        {"BIGINT(20) UNSIGNED", "; the field \"Qty\" takes numbers from 0 to "
                                "18446744073709551615 (BIGINT(20) UNSIGNED)"},
        // No range of its own to tell.
        {"double", ""},
        {"varchar(20)", ""},
        {"decimal(99,2)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KXCOStoredValue::WithRangeOfType(outOfRange, "Qty", c.type), outOfRange + c.words)
            << c.type;
    // Other words get no range.
    EXPECT_EQ(KXCOStoredValue::WithRangeOfType("Data truncated", "Qty", "int(11)"),
              "Data truncated");
    // The statement names the table's database where the settings do.
    EXPECT_EQ(KXCOStoredValue::ColumnTypeOf("`shop`.`items`", "Qty").params,
              (std::vector<std::string>{"shop", "items", "Qty"}));
    EXPECT_EQ(KXCOStoredValue::ColumnTypeOf("items", "Qty").params,
              (std::vector<std::string>{"items", "Qty"}));
}
