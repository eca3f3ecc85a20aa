// The report tests' main: a PDF is laid out with fonts, which need a QGuiApplication (offscreen unless another
// platform is asked for).

#include <gtest/gtest.h>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
