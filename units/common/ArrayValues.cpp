// Checked access, growth and copy of the generated code's array values.
#include "ArrayValues.h"

#include <cstdlib>
#include <cstring>

namespace vhdlunit {

namespace {

// Elements of a range: a null range (ascending left > right, descending
// left < right) has none. Lengths beyond kMaxArrayWords read as too long.
uint64_t rangeLength(const RangeRecord& range)
{
    // Examples: 1 to 4 ascending gives 4 elements, 7 downto 7 gives 1, 5 to 2 ascending gives 0.
    const int64_t low = range.ascending ? range.left : range.right;
    const int64_t high = range.ascending ? range.right : range.left;
    if (high < low)
        return 0;
    // Unsigned subtraction keeps a range as wide as the whole int64 span from overflowing, and the
    // clamp keeps span + 1 from wrapping.
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
    return span >= kMaxArrayWords ? kMaxArrayWords + 1 : span + 1;
}

uint64_t elementWordsOf(const ArrayType& type)
{
    // Without an element type each element is one 8-byte word; sizes must be whole, nonzero
    // multiples of 8 bytes.
    const uint64_t size = type.element ? type.element->size : 8;
    if (size == 0 || size % 8 != 0 || size / 8 > kMaxArrayWords)
        return 0;
    return size / 8;
}

// Grows storage to hold at least words words: the capacity doubles from at
// least 1 until it exceeds the last offset; new words read as zero.
bool reserveWords(ArrayStorage& storage, uint64_t words)
{
    if (words <= storage.capacity)
        return true;
    // Example: capacity 0 and 5 words doubles 1, 2, 4, 8 and stops at 8; words is at least 1 here,
    // so words - 1 cannot wrap.
    uint64_t capacity = storage.capacity ? storage.capacity : 1;
    while (capacity <= words - 1)
        capacity *= 2;
    if (capacity > kMaxArrayWords)
        capacity = kMaxArrayWords;
    auto* grown = static_cast<uint64_t*>(std::calloc(capacity, sizeof(uint64_t)));
    if (!grown)
        return false;
    // Only the old capacity is copied; calloc leaves the rest zero.
    if (storage.words && storage.capacity)
        std::memcpy(grown, storage.words, storage.capacity * sizeof(uint64_t));
    std::free(storage.words);
    storage.words = grown;
    storage.capacity = static_cast<uint32_t>(capacity);
    return true;
}

}  // namespace

// Only one-dimensional arrays with ranges qualify; storage-backed arrays are bounded by capacity,
// inline ones by type.size in bytes, and an empty array passes even with no words.
bool viewArray(const ArrayValue* array, ArrayView& view)
{
    if (!array || !array->type || array->type->dimensions != 1 || !array->type->ranges)
        return false;
    const ArrayType& type = *array->type;
    view.elementWords = elementWordsOf(type);
    view.length = rangeLength(type.ranges[0]);
    view.ascending = type.ranges[0].ascending != 0;
    if (view.elementWords == 0 || view.length > kMaxArrayWords)
        return false;
    const uint64_t words = view.length * view.elementWords;
    if (array->storage) {
        view.words = array->storage->words;
        if (words > array->storage->capacity)
            return false;
    } else {
        view.words = array->elements;
        if (words * 8 > type.size)
            return false;
    }
    return words == 0 || view.words != nullptr;
}

uint64_t* elementAt(const ArrayView& view, uint64_t k)
{
    // Descending arrays keep position 0 at the last offset: length 3 maps k = 0 to offset 2.
    const uint64_t offset = view.ascending ? k : view.length - 1 - k;
    return view.words + offset * view.elementWords;
}

// Only storage-backed arrays grow: the bound opposite the fixed one moves, so 3 downto 0 grown to
// 6 becomes 5 downto 0; overflow is checked before anything changes.
bool ensureLength(ArrayValue* array, uint64_t length)
{
    ArrayView view;
    if (!viewArray(array, view))
        return false;
    if (length <= view.length)
        return true;
    if (!array->storage || length > kMaxArrayWords / view.elementWords)
        return false;
    RangeRecord& range = array->type->ranges[0];
    int64_t movedBound = 0;
    const int64_t extent = static_cast<int64_t>(length - 1);
    if (__builtin_add_overflow(view.ascending ? range.left : range.right, extent, &movedBound))
        return false;
    ArrayStorage& storage = *array->storage;
    const uint64_t words = length * view.elementWords;
    if (!reserveWords(storage, words))
        return false;
    // Growth may have replaced the block, so elements must follow it.
    array->elements = storage.words;
    // A descending array keeps position k at offset length - 1 - k: move the
    // old elements up so that every position keeps its value.
    if (!view.ascending && view.length) {
        // Example: a descending array of one-word elements going from 2 to 4 moves words 0..1 up
        // to 2..3 and zeroes 0..1.
        const uint64_t shift = (length - view.length) * view.elementWords;
        std::memmove(storage.words + shift, storage.words, view.length * view.elementWords * sizeof(uint64_t));
        std::memset(storage.words, 0, shift * sizeof(uint64_t));
    }
    if (storage.in_use < words)
        storage.in_use = static_cast<uint32_t>(words);
    (view.ascending ? range.right : range.left) = movedBound;
    array->type->size = words * 8;
    return true;
}

// Returns 1 on success and 0 on failure; element widths must match, an empty source copies
// nothing, a shorter destination grows and a longer one keeps its extra elements.
int array_copy(const ArrayValue* source, ArrayValue* destination)
{
    ArrayView from, to;
    if (!viewArray(source, from) || !viewArray(destination, to))
        return 0;
    if (from.elementWords != to.elementWords)
        return 0;
    if (from.length == 0)
        return 1;
    // Both views are rebuilt because growth may have moved the storage and changed the
    // destination's range.
    if (!ensureLength(destination, from.length) || !viewArray(destination, to) || !viewArray(source, from))
        return 0;
    // Positions are mapped through each array's own direction, so copying between ascending and
    // descending arrays preserves order by position; memmove tolerates overlapping blocks.
    for (uint64_t k = 0; k < from.length; ++k)
        std::memmove(elementAt(to, k), elementAt(from, k), from.elementWords * sizeof(uint64_t));
    return 1;
}

}  // namespace vhdlunit
