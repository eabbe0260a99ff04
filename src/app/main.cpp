#include "ui/shell/japplication.h"

int main(int argc, char** argv)
{
    JApplication app(argc, argv);
    return app.execSingleInstance();
}
