// Counts how a CPU's vectors came out, and prints the counts after everything else.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

class VectorTally {
public:
    // Takes the table of the differences that the core has on purpose, each with its `reason`.
    explicit VectorTally(const auto& departures) {
        for (const auto& row : departures) rows_.push_back({row.reason});
    }

    // `departed` tells which rows the case needed, and `wrong` what none of them explains.
    void count(const std::string& name, std::span<const bool> departed, const std::string& wrong) {
        bool exact = true;
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            rows_[row].cases += departed[row];
            exact &= !departed[row];
        }
        if (wrong.empty()) {
            ++(exact ? exact_ : explained_);
        } else if (++unexplained_ <= MOST_FAILURES_SHOWN) {
            ADD_FAILURE() << name << ':' << wrong;
        }
    }

    int run_tests_and_print(int argc, char** argv) const {
        testing::InitGoogleTest(&argc, argv);
        const int status = RUN_ALL_TESTS();
        if (const long cases = exact_ + explained_ + unexplained_) {
            for (const Row& row : rows_) std::printf("%7ld %s\n", row.cases, row.reason);
            std::printf("%ld cases: %ld exact, %ld explained, %ld unexplained\n", cases, exact_,
                        explained_, unexplained_);
        }
        return status;
    }

private:
    static constexpr long MOST_FAILURES_SHOWN = 20;

    struct Row {
        const char* reason;
        long cases = 0;
    };

    std::vector<Row> rows_;
    long exact_ = 0, explained_ = 0, unexplained_ = 0;
};
