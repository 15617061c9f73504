// Linked into a test program (as an object library): starts the process-object
// record before the program's start-up and, after the program's last exit
// step, writes it to the file the environment variable PROCESS_OBJECT_RECORD
// names, an entry a line:
//   built EmptyDynamicString
//   released WaitGate
//   mark main
// followed by the lines of the program's final check, if it set one.
#pragma once

#include <string>

// Runs after every exit step; its text (lines ending in "\n") ends the file.
using FinalCheck = std::string (*)();
void SetFinalCheck(FinalCheck check);

// The record so far, as the file holds it.
std::string RecordText();
