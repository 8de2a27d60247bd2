<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>TfAbout</name>
    <message>
        <source>Acerca de...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: rgb(255, 255, 255);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tallvex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: rgb(192, 192, 192);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Es una aplicación de código abierto creada para facilitar la declaración de  la  renta  
en  lo  relativo  a la posesión de  crypto-divisas  frente  al fisco Español.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Si bien el uso de este software es totalmente gratuito, el desarrollador le agradecerá  
eternamente   cualquier   donación  voluntaria  que  le  ayude  a  llenar  la  nevera,
alimentos  que  se usarán para  recargar energía  y poder continuar  mejorando la 
aplicación.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>background-color: rgb(192, 192, 192); border: none;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cuentas de donativos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: rgb(128, 128, 0);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitcoin:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ethereum:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitcoin Cash:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show at start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfImportExchange</name>
    <message>
        <source>Import from an exchange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where did it come from?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where each coin is kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import 0 movements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfJournal</name>
    <message>
        <source>Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kind or description, for example &quot;remove&quot; or &quot;wallet&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo up to here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfMovementsManager</name>
    <message>
        <source>Movements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buy cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer Cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shell cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Income</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Payment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfReports</name>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd/MM/yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acounts &amp; balances</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detailed moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show acounts with balance = 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buy / Shell and profits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Taxes to pay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfSettings</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear database</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfTaxes</name>
    <message>
        <source>Taxes (Spain)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An estimate to prepare your income tax return (IRPF, common territory) — not a tax return. Check every figure before you file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Global FIFO per coin — the tax agency&apos;s criterion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIFO per wallet — the Basque court&apos;s criterion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network fees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>leave the books at their cost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>are disposals at the coin&apos;s last price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy as TSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your amounts for the year:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other gains and losses from transmissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>net capital income</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>losses of this year still pending from before your records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For the return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modelo 100, section F2: one entry per coin and type of consideration, as Renta Web asks for them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per coin, all types of consideration together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated tax on the savings base — estimate, not a tax return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending for later years</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sales of the year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference = gain here − per-wallet profit = lots (the per-wallet book value taken − the prices of the lots taken here) − purchase commissions − sale commission.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Income in coins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coins received as income: staking, lending and interest are capital income (savings base); airdrops, forks and rewards for learning or referrals go to the general base. Each is a lot at its value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Units that left or entered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holdings and Modelo 721</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallets on 31 December. Choose the custodian of each wallet whose coins a third party keeps abroad (the custodians are listed on the next tab).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Price of one unit on 31 December (double-click to enter it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modelo 721: per custodian and coin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tax view&apos;s own lots at the end of the year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custodians and filings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custodians abroad, as the Modelo 721 names them (double-click a cell to change it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add custodian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove custodian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modelo 721 filed: the year and the value declared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add filing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove filing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-click a warning to open its movement.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gains and losses per year</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfValueChart</name>
    <message>
        <source>Value over time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfbuycrypto</name>
    <message>
        <source>Buy crypto movement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd/MM/yyyy HH:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CEFI Import, without commission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$/€</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comision, paid on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transaction fee</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>_cryp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cryptos earned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfcryptomanager</name>
    <message>
        <source>Crypto manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Crypto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Crypto</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfincomecrypto</name>
    <message>
        <source>Income</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd/MM/yyyy HH:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Staking, lending and interest are savings income; airdrop and other, general income.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coins received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>_cryp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$/€</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfnewWallet</name>
    <message>
        <source>New Wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallet Coin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Public key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfnewcrypto</name>
    <message>
        <source>Add new crypto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full crypto name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfpaymentcrypto</name>
    <message>
        <source>Payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd/MM/yyyy HH:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coins paid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>_cryp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$/€</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfshellcryptos</name>
    <message>
        <source>Shell cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd/MM/yyyy HH:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Origin wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sold cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>_cryp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paid comision, taken off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total import get, before commission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Price:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For another coin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiving wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coins received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tftransfercrytps</name>
    <message>
        <source>Transfer cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Origin wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dd/MM/yyyy HH:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destiny Wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use another wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transaction fee</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>_cryp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfered cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0.00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfwalletmanager</name>
    <message>
        <source>Wallet manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove wallet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallet Id (Pub.Key)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallet Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tmainform</name>
    <message>
        <source>Tallvex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cryptos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter by wallet name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter by public key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recomputing balances</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIFO Values</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
