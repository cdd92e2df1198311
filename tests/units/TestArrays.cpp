// Test helper: arrays of the generated code's layout, with their own
// position mapping (ascending: offset k; descending: offset length-1-k).
#include "TestArrays.h"

namespace unittest {

// Length 3 ascending gives range {1, 3, 1}; descending gives {3, 1, 0}. The type points at this
// object's range and element, so the object must stay in place. That is why copying is deleted and
// builders return a unique_ptr.
void TestArray::shape(std::size_t length, bool ascending)
{
    const auto n = static_cast<int64_t>(length);
    range = ascending ? vhdlunit::RangeRecord{1, n, 1} : vhdlunit::RangeRecord{n, 1, 0};
    type = {0, 8 * length, 1, &range, &element};
}

// Capacity is raised to at least the word count. The buffer is calloc-zeroed, so slots past the
// length read 0.
std::unique_ptr<TestArray> TestArray::growable(const std::vector<uint64_t>& words, bool ascending, uint32_t capacity)
{
    std::unique_ptr<TestArray> array(new TestArray);
    array->shape(words.size(), ascending);
    if (capacity < words.size())
        capacity = static_cast<uint32_t>(words.size());
    // Empty words with capacity 0 leave no buffer. The destructor frees the words only when
    // value.storage is set.
    auto* storageWords = capacity ? static_cast<uint64_t*>(std::calloc(capacity, 8)) : nullptr;
    array->storage = {&array->type, storageWords, static_cast<uint32_t>(words.size()), capacity};
    array->value = {&array->type, &array->storage, storageWords};
    for (std::size_t k = 0; k < words.size(); ++k)
        *array->wordOf(k) = words[k];
    return array;
}

// The words live in fixedWords, and value.storage is null, which is what wordOf and the destructor
// test.
std::unique_ptr<TestArray> TestArray::fixed(const std::vector<uint64_t>& words, bool ascending)
{
    std::unique_ptr<TestArray> array(new TestArray);
    array->shape(words.size(), ascending);
    array->fixedWords.assign(words.size(), 0);
    array->value = {&array->type, nullptr, array->fixedWords.data()};
    for (std::size_t k = 0; k < words.size(); ++k)
        *array->wordOf(k) = words[k];
    return array;
}

// For the descending range {3, 1, 0}, low is 1 and high is 3, giving 3. A reversed range gives 0.
uint64_t TestArray::length() const
{
    const int64_t low = range.ascending ? range.left : range.right;
    const int64_t high = range.ascending ? range.right : range.left;
    return high < low ? 0 : static_cast<uint64_t>(high - low) + 1;
}

// Descending maps position k to slot length-1-k: with length 3, position 0 is slot 2.
uint64_t* TestArray::wordOf(uint64_t k) const
{
    uint64_t* words = value.storage ? storage.words : value.elements;
    return words + (range.ascending ? k : length() - 1 - k);
}

std::vector<uint64_t> TestArray::positions() const
{
    std::vector<uint64_t> out;
    for (uint64_t k = 0; k < length(); ++k)
        out.push_back(*wordOf(k));
    return out;
}

// Each word is truncated to a char.
std::string TestArray::text() const
{
    std::string out;
    for (uint64_t word : positions()) {
        if (word == 0)
            break;
        out.push_back(static_cast<char>(word));
    }
    return out;
}

}  // namespace unittest
