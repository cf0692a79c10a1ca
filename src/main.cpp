// Program entry: everything else lives in the libraries.
#include <QApplication>

#include "app/ProgramEntry.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return RunProgram(app);
}
