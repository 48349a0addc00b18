/*
 * Hands RunRanks the arguments without the program name and returns its code.
 */
#include "app/Runner.h"

int main(int argc, char** argv) {
    return App::RunRanks(std::vector<std::string>(argv + 1, argv + argc));
}
