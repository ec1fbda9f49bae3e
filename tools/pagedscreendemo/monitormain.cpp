// The monitor's own start-up, under another name, so that this tool starts
// exactly what the program starts.
#define main monitorMain
#include "app/main.cpp"
