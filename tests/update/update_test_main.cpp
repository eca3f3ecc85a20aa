// The update tests' main: the fetch runs on Qt's event loop, so an application object exists.

#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
