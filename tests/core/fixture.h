#pragma once

#include "app/book.h"
#include "app/errors.h"
#include "settings/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Each test runs in a fresh working directory, which is where the program keeps its files.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = QDir::currentPath();
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        QDir::setCurrent(dir_->path());
        resetConfig();
    }
    void TearDown() override {
        resetConfig();
        QDir::setCurrent(previous_);
        dir_.reset();
    }
    void writeFile(const QString& name, const QByteArray& content) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readFile(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString previous_;
};

// A test with the program's books open on "myfile.sql3" in its working directory.
class DbTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        book_.emplace(QStringLiteral("myfile.sql3"));
    }
    void TearDown() override {
        book_.reset();
        TempDirTest::TearDown();
    }
    TBook& book() { return *book_; }
    TStores& stores() { return book_->stores(); }
    TDatabaseConnector& db() { return book_->db(); }
    int count(const QString& table) {
        return static_cast<int>(
            db().openQuery(QStringLiteral("select count(*) from ") + table).field(0).asInteger());
    }

    std::optional<TBook> book_;
};
