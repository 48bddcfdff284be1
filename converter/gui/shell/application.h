// The application object: the program's name, its profile and its picture library.
#pragma once

#include <QApplication>

class CSkarmorApp : public QApplication {
public:
    CSkarmorApp(int& argc, char** argv);
};
