#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallvex-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLVEX_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tallvex from the command line"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
    return 0;
}
