// Prints the page's facts from the form's table, for the build's scripts that write the page's
// title and the installed app's colours.

#include "form/TableWriter.h"

#include <iostream>

int main()
{
    form::WritePageFacts(std::cout);
    return std::cout.flush() ? 0 : 1;
}
