/* The records a compiled unit library hands the runtime through its
 * pkg_dllif_* exports, as the runtime reads them (all words 64 bits,
 * pointers are words), and the signatures of the exports. */
#ifndef VHDLAPI_VHDL_UNIT_RECORDS_H
#define VHDLAPI_VHDL_UNIT_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "VhdlRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One word holding two 32-bit values, the first at the lower address. */
typedef struct vhdl_u32_pair {
    uint32_t first;
    uint32_t second;
} vhdl_u32_pair;

/* Symbol kinds, expression kinds, type classes, port modes, lookup tags. */
enum { VHDL_SYMBOL_QUANTITY = 2, VHDL_SYMBOL_SIGNAL = 3, VHDL_SYMBOL_GENERIC = 5 };
enum { VHDL_EXPR_RANGE = 14, VHDL_EXPR_CONVERSION = 108, VHDL_EXPR_INTEGER = 109, VHDL_EXPR_REAL = 110 };
enum { VHDL_TYPE_INTEGER = 1, VHDL_TYPE_ENUMERATION = 2, VHDL_TYPE_FLOATING = 3 };
enum { VHDL_MODE_IN = 1, VHDL_MODE_OUT = 2 };
enum { VHDL_TAG_DECLARATION = 2, VHDL_TAG_UNIT = 5 };
/* Port codes the runtime passes to elaborate: a quantity port of mode in
 * (its value comes from outside) and one of mode out (the unit's equations
 * determine it). */
enum { VHDL_PORT_CODE_IN = 1, VHDL_PORT_CODE_OUT = 3 };

typedef struct vhdl_type_record vhdl_type_record;

typedef struct vhdl_expression_record {
    const vhdl_type_record* type;
    const struct vhdl_expression_record* operands; /* contiguous, or null */
    vhdl_u32_pair count_kind;
    uint64_t value; /* bits of a double (kind 110) or an int64 (kind 109) */
    vhdl_u32_pair line_column;
    uint64_t reserved0;
    vhdl_u32_pair zero_serial;
    uint64_t reserved1;
} vhdl_expression_record;

typedef struct vhdl_enumeration_literal {
    const char* name;
    vhdl_u32_pair zero_position;
    uint64_t reserved[2];
} vhdl_enumeration_literal;

typedef struct vhdl_enumeration_definition {
    vhdl_u32_pair one_count;
    const vhdl_enumeration_literal* literals;
} vhdl_enumeration_definition;

typedef struct vhdl_package_reference {
    vhdl_u32_pair three_one;
    const char* package;
    const char* library;
    uint64_t reserved;
} vhdl_package_reference;

struct vhdl_type_record {
    const char* name;
    uint64_t reserved0;
    vhdl_u32_pair class_one;
    const void* definition; /* range definition or vhdl_enumeration_definition */
    const vhdl_package_reference* package;
    uint64_t reserved1;
    vhdl_u32_pair serial_code;
    uint64_t reserved2;
};

typedef struct vhdl_scope_record {
    uint64_t id;
    const char* first;
    const char* second;
    uint64_t reserved;
} vhdl_scope_record;

typedef struct vhdl_symbol_record {
    uint64_t kind;
    const char* name;
    const vhdl_type_record* type;
    const vhdl_expression_record* initial;
    const void* quantity;
    uint64_t flags;
    const vhdl_scope_record* scope;
    uint64_t reserved;
    vhdl_u32_pair serial_index;
    uint64_t class_code;
} vhdl_symbol_record;

typedef struct vhdl_port_entry {
    const vhdl_symbol_record* symbol;
    uint64_t mode;
} vhdl_port_entry;

typedef struct vhdl_interface_lists {
    uint64_t port_count;
    const vhdl_port_entry* const* ports;
    uint64_t generic_count;
    const vhdl_symbol_record* const* generics;
} vhdl_interface_lists;

typedef struct vhdl_architecture_record {
    const char* name;
    const void* declarations;
} vhdl_architecture_record;

typedef struct vhdl_unit_record {
    const char* name;
    const vhdl_scope_record* scope;
    const vhdl_interface_lists* interface_lists;
    uint64_t reserved0;
    uint64_t architecture_count;
    const vhdl_architecture_record* const* architectures;
    vhdl_u32_pair serial_zero;
    uint64_t reserved1;
} vhdl_unit_record;

/* The 13 words pkg_dllif_get_all_declared copies out. */
typedef struct vhdl_unit_summary {
    uint64_t two;
    uint64_t visible_count;
    uint64_t reserved2;
    vhdl_u32_pair one_one;
    uint64_t reserved4;
    uint64_t reserved5;
    const vhdl_symbol_record* const* visible;
    uint64_t reserved7[4];
    const vhdl_unit_record* unit;
    const vhdl_architecture_record* const* architectures;
} vhdl_unit_summary;

typedef struct vhdl_lookup_entry {
    uint32_t tag;
    uint32_t padding;
    const void* record;
} vhdl_lookup_entry;

typedef struct vhdl_lookup_result {
    uint32_t count;
    uint32_t padding;
    vhdl_lookup_entry* entries;
} vhdl_lookup_result;

/* The exports of a unit library, resolved by name. */
typedef const char* (*vhdl_unit_text_fn)(void);
typedef const vhdl_package_reference* const* (*vhdl_unit_dependencies_fn)(void);
typedef const vhdl_scope_record* const* (*vhdl_unit_scopes_fn)(void);
typedef uint64_t (*vhdl_unit_time_fn)(void);
typedef int (*vhdl_unit_version_fn)(void);
typedef void (*vhdl_unit_all_declared_fn)(vhdl_unit_summary* summary);
typedef const vhdl_lookup_entry* (*vhdl_unit_decl_order_fn)(int* count);
typedef void (*vhdl_unit_lookup_fn)(const char* name, vhdl_lookup_result* result);
typedef int (*vhdl_unit_elaborate_fn)(vhdl_scope* parent, const char* architecture, vhdl_node* const* port_nodes,
    int port_count, const int* port_codes, const char* const** port_names, int generic_count,
    const char* const* generic_names, const int* generic_sizes, const void* generic_data);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(vhdl_symbol_record) == 80 && offsetof(vhdl_symbol_record, serial_index) == 64);
static_assert(sizeof(vhdl_type_record) == 64 && sizeof(vhdl_expression_record) == 64);
static_assert(sizeof(vhdl_unit_record) == 64 && sizeof(vhdl_unit_summary) == 13 * 8);
static_assert(sizeof(vhdl_interface_lists) == 32 && sizeof(vhdl_port_entry) == 16);
static_assert(sizeof(vhdl_package_reference) == 32 && sizeof(vhdl_enumeration_literal) == 32);
static_assert(sizeof(vhdl_lookup_entry) == 16 && sizeof(vhdl_lookup_result) == 16);
#endif

#endif
