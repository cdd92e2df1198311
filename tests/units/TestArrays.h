// Test helper: fixed and growable arrays of the generated code's layout,
// built from text or words, and read back position by position.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ArrayValues.h"

namespace unittest {

class TestArray {
public:
    // A growable array holding words (ascending 1 to n, or descending n downto 1)
    // with the given capacity (at least the length).
    static std::unique_ptr<TestArray> growable(
        const std::vector<uint64_t>& words, bool ascending = true, uint32_t capacity = 0);
    static std::unique_ptr<TestArray> fixed(const std::vector<uint64_t>& words, bool ascending = true);
    static std::unique_ptr<TestArray> line(const std::string& text, uint32_t capacity = 0)
    {
        return growable(chars(text), true, capacity);
    }
    static std::vector<uint64_t> chars(const std::string& text) { return {text.begin(), text.end()}; }

    ~TestArray()
    {
        if (value.storage)
            std::free(storage.words);
    }
    TestArray(const TestArray&) = delete;
    TestArray& operator=(const TestArray&) = delete;

    vhdlunit::ArrayValue* get() { return &value; }
    uint64_t length() const;
    std::vector<uint64_t> positions() const;  // every element, in position order
    std::string text() const;                 // characters up to the first zero

    vhdlunit::RangeRecord range{};
    vhdlunit::ElementType element{0, 8};
    vhdlunit::ArrayType type{};
    vhdlunit::ArrayStorage storage{};
    vhdlunit::ArrayValue value{};
    std::vector<uint64_t> fixedWords;

private:
    TestArray() = default;
    void shape(std::size_t length, bool ascending);
    uint64_t* wordOf(uint64_t k) const;  // position k, mapped independently of the code under test
};

}  // namespace unittest
