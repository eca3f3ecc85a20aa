#include "gui/placeholder_window.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("QRL0 QRL1 Loader");
    QCommandLineParser parser;
    parser.setApplicationDescription("Configuration and diagnostics of QRL0 / QRL1 GSM/GPRS communicator modules.");
    parser.addHelpOption();
    QCommandLineOption demo("demo",
                            "Attach the built-in module simulator instead of a USB module "
                            "(optionally with its product string, for example \"QRL1G v1.05.a\").",
                            "PRODUCT");
    parser.addOption(demo);
    // --demo may come without a value: give it an empty one so that the parser accepts it.
    QStringList arguments = QApplication::arguments();
    for (QString& a : arguments)
        if (a == "--demo")
            a = "--demo=";
    parser.process(arguments);

    const QString text = parser.isSet(demo) ? QString("Demo module attached") : QString("No module connected");
    qrl::gui::PlaceholderWindow window(text);
    window.show();
    return QApplication::exec();
}
