// Array values of the generated code (fixed and growable one-dimensional
// arrays of 64-bit element words) and the checked access, growth and copy
// that the text support routines build on.
#pragma once

#include <cstdint>

namespace vhdlunit {

// Largest array the routines will address or grow to, in words.
constexpr uint64_t kMaxArrayWords = uint64_t{1} << 24;

struct RangeRecord {
    int64_t left;
    int64_t right;
    uint8_t ascending;  // nonzero: left to right ascending
};

struct ElementType {
    uint64_t unused;
    uint64_t size;  // bytes
};

struct ArrayType {
    uint64_t unused;
    uint64_t size;  // bytes: element size times length
    uint32_t dimensions;
    RangeRecord* ranges;
    const ElementType* element;  // null: an element of 8 bytes
};

// Storage of a growable array (a text line, for one).
struct ArrayStorage {
    ArrayType* type;
    uint64_t* words;  // allocated with malloc
    uint32_t in_use;
    uint32_t capacity;
};

struct ArrayValue {
    ArrayType* type;
    ArrayStorage* storage;  // null for a fixed array
    uint64_t* elements;
};

// A checked look at an array: its length and where its elements are.
struct ArrayView {
    uint64_t length = 0;
    uint64_t elementWords = 1;
    bool ascending = true;
    uint64_t* words = nullptr;
};

// False for a malformed array: null parts, not one dimension, an element
// size that is not a positive multiple of 8, or more elements than its
// storage holds.
bool viewArray(const ArrayValue* array, ArrayView& view);

// The first word of the element at position k (k from 0, ascending index
// order); k must be below view.length.
uint64_t* elementAt(const ArrayView& view, uint64_t k);

// Makes the array at least length elements long, keeping every position's
// value; growable arrays grow, a fixed array that is too short is refused.
bool ensureLength(ArrayValue* array, uint64_t length);

// Copies every position of source to the same position of destination,
// growing it as needed; 0 when refused (element sizes differ, a malformed
// array, or a fixed destination that is too short).
int array_copy(const ArrayValue* source, ArrayValue* destination);

}  // namespace vhdlunit
