/*
 * Holds the one ProgramState, built at the first call and shared by reference.
 */
#include "app/core/ProgramState.h"

ProgramState& Program()
{
    static ProgramState state;
    return state;
}
