// The main of the placement tests: the offscreen platform with two screens side by side, a
// 1600 x 1000 one and a 1024 x 600 one to its right (twoscreens.json), whatever platform the
// environment names.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + TQ_TWO_SCREENS);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
