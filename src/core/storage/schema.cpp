#include "connector.h"

// The statements that build a new database file, in order: the tables, their indexes and
// the seeded catalog of coins. Kept byte for byte as the file format has always had them.
const std::vector<QString>& TDatabaseConnector::schemaStatements() {
    static const std::
        vector<QString>
            statements =
                {
                    QStringLiteral(
                        R"sql(CREATE TABLE "users"( "user_id" integer not null PRIMARY KEY, "user_name" char(100) NOT NULL, "user_surname" char(10), "user_password" char(10), "user_identity_number" char(100)); )sql"),
                    QStringLiteral(R"sql(CREATE UNIQUE INDEX "users_idx" ON "users"( "user_id" );)sql"),
                    QStringLiteral(
                        R"sql(CREATE TABLE "cryptocurrency"( "crypto_id" integer not null PRIMARY KEY, "crypto_name" char(100) NOT NULL, "crypto_short" char(10) NOT NULL, "crypto_marketvalueeuro" numeric(16, 2) not null default 0, "crypto_marketvaluedolar" numeric(16, 2) not null default 0, "crypto_updatedate" numeric(18,6) not null default 0, "crypto_usesync" integer not null default 0, "crypto_logo" blob); )sql"),
                    QStringLiteral(
                        R"sql(CREATE UNIQUE INDEX "cryptocurrency_idx" ON "cryptocurrency"( "crypto_id" );)sql"),
                    QStringLiteral(
                        R"sql(CREATE TABLE "wallets"( "wallet_pk" char(100) not null PRIMARY KEY, "wallet_name" char(100), "wallet_user" integer NOT NULL, "wallet_crypto" integer not null, FOREIGN KEY (wallet_crypto) REFERENCES cryptocurrency (crypto_id), FOREIGN KEY (wallet_user) REFERENCES users (user_id));)sql"),
                    QStringLiteral(R"sql(CREATE UNIQUE INDEX "wallets_pkx" ON "wallets"( "wallet_pk" );)sql"),
                    QStringLiteral(
                        R"sql(CREATE TABLE "fifowallet"( "fifo_pk" char(100) not null, "fifo_id" integer not null, "fifo_amount" numeric(9, 16) not null default 0, "fifo_value" numeric(16, 2) not null default 0, "fifo_buyfee" numeric(16, 2) not null default 0, PRIMARY KEY("fifo_pk", "fifo_id"));)sql"),
                    QStringLiteral(R"sql(CREATE TABLE "walletshistory"( "hist_pk" char(100) not null, "hist_id" integer not null, "hist_datetime" numeric(18,6) not null default 0, "hist_description" char(100), "hist_concept" char(100), "hist_import" numeric(9, 16) NOT NULL default 0, "hist_importvalue" numeric(16, 2) NOT NULL default 0, "hist_importbuyfee" numeric(16, 2) NOT NULL default 0, "hist_importshellfee" numeric(16, 2) NOT NULL default 0, "hist_shellprice" numeric(16, 2) NOT NULL default 0, "hist_balance" numeric(9, 16) NOT NULL default 0, "hist_value" numeric(16, 2) NOT NULL default 0, "hist_moveid" integer NOT NULL default 0, "hist_profit" numeric(16, 2) NOT NULL default 0, PRIMARY KEY("hist_pk", "hist_id"));)sql"),
                    QStringLiteral(
                        R"sql(CREATE UNIQUE INDEX "wallets_history_pkx" ON "walletshistory"( "hist_pk", "hist_id" );)sql"),
                    QStringLiteral(
                        R"sql(CREATE TABLE "moves"( "move_id" integer not null PRIMARY KEY, "move_type" integer not null, "move_datetime" numeric(18,6) not null default 0, "move_concept" char(100), "move_wallet_output" char(100), "move_wallet_input" char(100), "move_cefi_input" numeric(10, 2) NOT NULL default 0, "move_cefi_output" numeric(10, 2) NOT NULL default 0, "move_contable_value_input" numeric(10, 2) NOT NULL default 0, "move_contable_value_output" numeric(10, 2) NOT NULL default 0, "move_comision_buy" numeric(10, 2) NOT NULL default 0, "move_comision_shell" numeric(10, 2) NOT NULL default 0, "move_input_fee" numeric(9, 16) NOT NULL default 0, "move_output_fee" numeric(9, 16) NOT NULL default 0, "move_input_cryptos" numeric(9, 16) NOT NULL default 0, "move_output_cryptos" numeric(9, 16) NOT NULL default 0);)sql"),
                    QStringLiteral(R"sql(CREATE UNIQUE INDEX "moves_idx" ON "moves"( "move_id" );)sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (1, "Bitcoin", "BTC"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (2, "Bitcoin Cash", "BCH"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (3, "Ethereum", "ETH"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (4, "Uniswap", "UNI"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (5, "Litecoin", "LTC"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (6, "Chainlink", "LINK"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (7, "USD Coin", "USDC"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (8, "Stellar Lumens", "XLM"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (9, "Wrapped Bitcoin", "WBTC"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (10, "Aave", "AAVE"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (11, "Cosmos", "ATOM"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (12, "Tron", "TRX"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (13, "Cardano", "ADA"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (14, "Filecoin", "FIL"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (15, "EOS", "EOS"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (16, "Tezos", "XTZ"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (17, "Algorand", "ALGO"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (18, "Dai", "DAI"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (19, "Dash", "DASH"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (20, "Maker", "MKR"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (21, "ZCash", "ZEC"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (22, "Compound", "COMP"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (23, "Ethereum Classic", "ETC"))sql"),
                    QStringLiteral(
                        R"sql(insert into cryptocurrency (crypto_id, crypto_name, crypto_short) values (24, "The Graph", "GRT"))sql"),
                };
    return statements;
}

const char* TDatabaseConnector::versionStatement() {
    return "create table if not exists dbversion( version integer not null, primary key (version));";
}
