// The process bodies of comp: P1 assigns crossing <= not above, P2 breaks
// the analog solution on each event of crossing.
#include "Comp.h"
#include "vhdlapi/VhdlRuntime.h"

namespace comp {

int assignCrossing(vhdl_process* process, int64_t time)
{
    if (!process || !process->signals || !process->drivers || !process->signals[0])
        return 0;
    const int64_t crossing = process->signals[0]->value == 0 ? 1 : 0;
    const vhdl_transaction transaction{time, crossing};
    vhdl_merge_transaction_list(process->drivers[0], &transaction, 1, time, &crossing);
    return 1;
}

int breakOnCrossing(vhdl_process* process, int64_t time)
{
    vhdl_set_break(process, time);
    return 1;
}

}  // namespace comp
