#pragma once

#include <gtest/gtest.h>
#include "support/TestPaths.h"

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

// The analytics event names a fixture file lists, one a line in value order, for the managers' name tables.
inline std::vector<std::string> ReadEventNames(const std::string& file)
{
    std::ifstream in(testpaths::FixturesDir() + "/analytics/" + file);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            names.push_back(line);
        }
    }
    return names;
}

// Every value of Manager::EventName from 0 up is named as the line of `file` at its place, and there are
// exactly `count` of them.
template <class Manager>
void ExpectEventNamesInOrder(const std::string& file, std::size_t count)
{
    const std::vector<std::string> expected = ReadEventNames(file);
    ASSERT_EQ(expected.size(), count);
    ASSERT_EQ(Manager::EventNameCount, static_cast<int>(count));
    for (int i = 0; i < Manager::EventNameCount; ++i) {
        EXPECT_EQ(Manager::EventNameText(static_cast<typename Manager::EventName>(i)),
                  expected[static_cast<std::size_t>(i)])
            << "value " << i;
    }
}
