// Switch letters such as {$R+}, and the language modes.
//
// The parser reads one token ahead, so a local switch that took effect at once would apply to the token before the
// directive. Changes are therefore kept pending until the next token is read.
#pragma once

#include "base/settings.h"

#include <string_view>

// Not saved by a nested compilation, which applies them to the settings that it saves before it starts.
inline LocalSwitchSet next_local_switches;
inline bool local_switches_changed = false;

inline void apply_pending_local_switches()
{
    if (local_switches_changed) {
        active_settings.local_switches = next_local_switches;
        local_switches_changed = false;
    }
}

void set_local_switch(tlocalswitchbit bit, bool on);
void push_local_switches();
void pop_local_switches();

// The state is '+' or '-'.
void handle_switch_letter(char letter, char state);
bool is_switch_on(char letter, char state);

// What {$O+} and {$OPTIMIZATION ON} select.
void switch_optimizer(bool on);

// A mode that a directive selects holds for its module; one that an option selects, for every module of the run.
enum ModeReach : uint8_t { mode_of_module, mode_of_every_module };

// False for an unknown mode; the name is in upper case.
bool set_compile_mode(std::string_view name, ModeReach reach);
