/* Handles, callback types and the records the VHDL-AMS runtime shares with
 * compiled unit libraries: analog instance, process and signal, with every
 * slot at a fixed byte offset (all words 64 bits). */
#ifndef VHDLAPI_VHDL_RECORDS_H
#define VHDLAPI_VHDL_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handles: the runtime defines them, units only pass them on. */
typedef struct vhdl_scope vhdl_scope;       /* an instance's place in the design */
typedef struct vhdl_node vhdl_node;         /* an analog unknown (quantity) */
typedef struct vhdl_driver vhdl_driver;     /* one driver of a signal */
typedef struct vhdl_equation vhdl_equation; /* one equation; also its right-hand-side handle */

typedef struct vhdl_signal vhdl_signal;
typedef struct vhdl_process vhdl_process;
typedef struct vhdl_analog_instance vhdl_analog_instance;

/* One scheduled transaction: digital time (fs) and the new value word. */
typedef struct vhdl_transaction {
    int64_t time;
    int64_t value;
} vhdl_transaction;

/* Bits of the evaluation callback's flags. */
enum { VHDL_EVAL_FILL_RHS = 1, VHDL_EVAL_UPDATE_JACOBIAN = 2 };

typedef void (*vhdl_setup_fn)(vhdl_analog_instance* instance, unsigned char mode);
typedef void (*vhdl_evaluate_fn)(vhdl_analog_instance* instance, int flags);
typedef int (*vhdl_step_check_fn)(vhdl_analog_instance* instance, double step, double tolerance, double* proposed_step);
typedef void (*vhdl_accepted_fn)(vhdl_analog_instance* instance);
typedef void (*vhdl_ac_fn)(vhdl_analog_instance* instance);
typedef int (*vhdl_process_body_fn)(vhdl_process* process, int64_t time);

/* Analog instance: callbacks written by the unit, blocks allocated by the runtime. */
struct vhdl_analog_instance {
    vhdl_setup_fn setup;           /* 0 */
    vhdl_evaluate_fn evaluate;     /* 8 */
    vhdl_step_check_fn step_check; /* 16: null when the unit has none */
    vhdl_accepted_fn accepted;     /* 24: null when the unit has none */
    void* runtime;                 /* 32: the runtime's own bookkeeping */
    int64_t node_count;            /* 40 */
    int64_t equation_count;        /* 48 */
    vhdl_ac_fn ac;                 /* 56 */
    int64_t data_bytes;            /* 64 */
    int64_t state_bytes;           /* 72 */
    vhdl_node** nodes;             /* 80: node_count handles, filled by the unit */
    void* data;                    /* 88 */
    void* saved_state;             /* 96: the state block at the last accepted point */
    void* state;                   /* 104 */
    vhdl_scope* parent;            /* 112 */
    vhdl_equation** rhs;           /* 120: one handle per equation, in setup order */
};

/* Process: body and slot arrays; the unit fills the slots. */
struct vhdl_process {
    vhdl_process_body_fn body; /* 0 */
    vhdl_signal** signals;     /* 8 */
    vhdl_driver** drivers;     /* 16 */
    void* runtime;             /* 24 */
    int64_t signal_count;      /* 32 */
    int64_t driver_count;      /* 40 */
};

/* Scalar signal. */
struct vhdl_signal {
    void* runtime;             /* 0 */
    const char* name;          /* 8 */
    int64_t value;             /* 16: present value; boolean 0 or 1 */
    int64_t kind;              /* 24 */
    int64_t last_event;        /* 32: digital time of the last event */
    vhdl_scope* parent;        /* 40 */
    vhdl_driver* driver;       /* 48: the driver added last */
    int64_t driver_count;      /* 56 */
    unsigned char event;       /* 64: 1 while an event of this delta is pending */
    unsigned char has_initial; /* 65: 1 once the unit gave the initial value */
    unsigned char reserved[6];
};

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define VHDL_RECORD_OFFSET(record, field, offset) static_assert(offsetof(record, field) == (offset), #record "." #field)
#else
#define VHDL_RECORD_OFFSET(record, field, offset)                                                                      \
    _Static_assert(offsetof(record, field) == (offset), #record "." #field)
#endif

VHDL_RECORD_OFFSET(struct vhdl_analog_instance, setup, 0);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, evaluate, 8);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, step_check, 16);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, accepted, 24);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, ac, 56);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, nodes, 80);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, data, 88);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, saved_state, 96);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, state, 104);
VHDL_RECORD_OFFSET(struct vhdl_analog_instance, rhs, 120);
VHDL_RECORD_OFFSET(struct vhdl_process, body, 0);
VHDL_RECORD_OFFSET(struct vhdl_process, signals, 8);
VHDL_RECORD_OFFSET(struct vhdl_process, drivers, 16);
VHDL_RECORD_OFFSET(struct vhdl_signal, value, 16);
VHDL_RECORD_OFFSET(struct vhdl_signal, last_event, 32);
VHDL_RECORD_OFFSET(struct vhdl_signal, driver, 48);
VHDL_RECORD_OFFSET(struct vhdl_signal, has_initial, 65);

#endif
