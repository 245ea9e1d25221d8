// The system's OpenGL driver (Mesa) keeps allocations until the process ends and unloads its modules
// before the leak check runs, so the check could only report the driver, never this program: leak
// checking is off in the programs that open a graphics context. Every other test program keeps it.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
