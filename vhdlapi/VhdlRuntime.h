/* The operations of the VHDL-AMS runtime Vhdlrun that compiled unit
 * libraries call: creating objects at elaboration, declaring and filling
 * equations, reading values, scheduling transactions and reporting. */
#ifndef VHDLAPI_VHDL_RUNTIME_H
#define VHDLAPI_VHDL_RUNTIME_H

#include "VhdlRecords.h"

#define VHDLRUN_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Elaboration. */
VHDLRUN_API vhdl_node* vhdl_new_node(int kind, const char* name, vhdl_scope* parent, int flags);
VHDLRUN_API void vhdl_set_analog_node_value(vhdl_node* node, double value);
VHDLRUN_API vhdl_node* vhdl_create_quantity_zoh(vhdl_node* node, vhdl_scope* parent, double period, double delay);
VHDLRUN_API vhdl_signal* vhdl_new_signal(int kind, const char* name, vhdl_scope* parent);
VHDLRUN_API void vhdl_add_new_driver_to_signal(vhdl_signal* signal);
VHDLRUN_API vhdl_process* vhdl_new_process_instance(int signal_slots, int driver_slots, int reserved0, int reserved1);
VHDLRUN_API void vhdl_add_instance_to_signal(vhdl_signal* signal, vhdl_process* process);
VHDLRUN_API vhdl_analog_instance* vhdl_new_analog_instance(
    int node_count, int data_bytes, int state_bytes, vhdl_scope* parent, int flags);

/* Equations: setup declares, evaluation fills. */
VHDLRUN_API vhdl_equation* get_equation_node(vhdl_analog_instance* instance);
VHDLRUN_API void vhdl_setup_jacobian_contribution(
    unsigned char mode, vhdl_equation* equation, vhdl_node* node, int constant, double value);
VHDLRUN_API void vhdl_update_jacobian_entry(double value);
VHDLRUN_API void vhdl_update_jacobian_entry_complex(double re, double im);
VHDLRUN_API void vhdl_fill_rhs_entry(vhdl_equation* handle, double value);

/* Values and time. */
VHDLRUN_API double vhdl_get_analog_node_value(const vhdl_node* node);
VHDLRUN_API double vhdl_get_analog_node_DC_value(const vhdl_node* node);
VHDLRUN_API int64_t vhdl_get_signal_value_for_analog(const vhdl_signal* signal);
VHDLRUN_API double vhdl_get_analog_time(void);
VHDLRUN_API int64_t vhdl_double_to_dig_time(double time);

/* Events. new_value may be null; the runtime copies what it points to. */
VHDLRUN_API void vhdl_merge_transaction_list(
    vhdl_driver* driver, const vhdl_transaction* transactions, int count, int64_t time, const int64_t* new_value);
VHDLRUN_API void vhdl_set_analog_if_condition_changed(void);
VHDLRUN_API void vhdl_set_break(vhdl_process* process, int64_t time);
VHDLRUN_API void vhdl_report_assert(
    const char* text, const char* unit, const char* file, const char* path, int line, int severity, int flags);

#ifdef __cplusplus
}
#endif

#endif
