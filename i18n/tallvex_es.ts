<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>JournalDescription</name>
    <message>
        <source>add movement %1</source>
        <translation>añadir movimiento %1</translation>
    </message>
    <message>
        <source>edit movement %1</source>
        <translation>editar movimiento %1</translation>
    </message>
    <message>
        <source>add movements %1</source>
        <translation>añadir movimientos %1</translation>
    </message>
    <message>
        <source>edit movements %1</source>
        <translation>editar movimientos %1</translation>
    </message>
    <message>
        <source>remove movement %1</source>
        <translation>eliminar movimiento %1</translation>
    </message>
    <message>
        <source>add coin %1</source>
        <translation>añadir moneda %1</translation>
    </message>
    <message>
        <source>edit coin %1</source>
        <translation>editar moneda %1</translation>
    </message>
    <message>
        <source>take market prices of coin %1</source>
        <translation>tomar precios de mercado de la moneda %1</translation>
    </message>
    <message>
        <source>stop market prices of coin %1</source>
        <translation>dejar de tomar precios de mercado de la moneda %1</translation>
    </message>
    <message>
        <source>add wallet %1</source>
        <translation>añadir cartera %1</translation>
    </message>
    <message>
        <source>edit wallet %1</source>
        <translation>editar cartera %1</translation>
    </message>
    <message>
        <source>remove wallet %1</source>
        <translation>eliminar cartera %1</translation>
    </message>
    <message>
        <source>import data from %1</source>
        <translation>importar datos de %1</translation>
    </message>
    <message>
        <source>import %1 exchange rows</source>
        <translation>importar %1 filas de exchange</translation>
    </message>
    <message>
        <source>restore backup %1</source>
        <translation>restaurar copia de seguridad %1</translation>
    </message>
    <message>
        <source>clear database</source>
        <translation>vaciar datos</translation>
    </message>
    <message>
        <source>change tax settings</source>
        <translation>cambiar configuración fiscal</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Muestra la ayuda de las opciones de la línea de órdenes.</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Muestra la ayuda, incluidas las opciones propias de Qt.</translation>
    </message>
</context>
<context>
    <name>TBackups</name>
    <message>
        <source>Cannot make the backups folder &quot;%1&quot;.</source>
        <translation>No se puede crear la carpeta de copias de seguridad &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Cannot make the backups folder &quot;%1&quot;: the folder &quot;%2&quot; is read-only.</source>
        <translation>No se puede crear la carpeta de copias de seguridad &quot;%1&quot;: la carpeta &quot;%2&quot; es de solo lectura.</translation>
    </message>
    <message>
        <source>Cannot write the backup &quot;%1&quot;: %2</source>
        <translation>No se puede escribir la copia de seguridad &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>The backup &quot;%1&quot; does not exist.</source>
        <translation>La copia de seguridad &quot;%1&quot; no existe.</translation>
    </message>
    <message>
        <source>The backup &quot;%1&quot; is damaged (%2); nothing was restored.</source>
        <translation>La copia de seguridad &quot;%1&quot; está dañada (%2); no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a Tallvex database (it has no table &quot;%2&quot;); nothing was restored.</source>
        <translation>&quot;%1&quot; no es una base de datos de Tallvex (no tiene la tabla &quot;%2&quot;); no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>The backup &quot;%1&quot; was written by a newer version of Tallvex; nothing was restored.</source>
        <translation>La copia de seguridad &quot;%1&quot; se escribió con una versión más reciente de Tallvex; no se ha restaurado nada.</translation>
    </message>
    <message>
        <source>The backup &quot;%1&quot; cannot be read (%2); nothing was restored.</source>
        <translation>No se puede leer la copia de seguridad &quot;%1&quot; (%2); no se ha restaurado nada.</translation>
    </message>
</context>
<context>
    <name>TBook</name>
    <message>
        <source>no wallet is registered under the key &quot;%1&quot;</source>
        <translation>no hay ninguna cartera registrada con la clave &quot;%1&quot;</translation>
    </message>
    <message>
        <source>there is no movement %1</source>
        <translation>no existe el movimiento %1</translation>
    </message>
    <message>
        <source>The symbol &quot;%1&quot; is already that of the coin &quot;%2&quot; (%3): choose that coin, or give this one another symbol.</source>
        <translation>El símbolo &quot;%1&quot; ya es el de la moneda &quot;%2&quot; (%3): elija esa moneda o dé otro símbolo a esta.</translation>
    </message>
    <message>
        <source>The key &quot;%1&quot; is already registered as %2. Edit that wallet to change its name or coin, or give this one another key.</source>
        <translation>La clave &quot;%1&quot; ya está registrada como %2. Edite esa cartera para cambiar su nombre o su moneda, o dé otra clave a esta.</translation>
    </message>
    <message>
        <source>There is no journal entry %1.</source>
        <translation>No existe la entrada %1 del registro de cambios.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is the open database itself; choose one of its backups.</source>
        <translation>&quot;%1&quot; es la propia base de datos abierta; elija una de sus copias de seguridad.</translation>
    </message>
</context>
<context>
    <name>TColumns</name>
    <message>
        <source>%1 &quot;%2&quot; takes %3 bytes; at most %4 fit.</source>
        <extracomment>%1 names the value (&quot;the wallet key&quot;), %2 is the text, %3 its bytes and %4 the limit.</extracomment>
        <translation>%1 &quot;%2&quot; ocupa %3 bytes; caben como máximo %4.</translation>
    </message>
    <message>
        <source>the coin name</source>
        <translation>el nombre de la moneda</translation>
    </message>
    <message>
        <source>the coin symbol</source>
        <translation>el símbolo de la moneda</translation>
    </message>
    <message>
        <source>the concept</source>
        <translation>el concepto</translation>
    </message>
    <message>
        <source>the receiving wallet</source>
        <translation>la cartera que recibe</translation>
    </message>
    <message>
        <source>the sending wallet</source>
        <translation>la cartera que envía</translation>
    </message>
    <message>
        <source>the wallet key</source>
        <translation>la clave de la cartera</translation>
    </message>
    <message>
        <source>the wallet name</source>
        <translation>el nombre de la cartera</translation>
    </message>
</context>
<context>
    <name>TConfig</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>No se puede abrir el archivo &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>the settings </source>
        <extracomment>the start of &quot;Cannot write the settings &quot;config.cfg&quot;: reason&quot;, with its blank</extracomment>
        <translation>la configuración </translation>
    </message>
</context>
<context>
    <name>TCrypto</name>
    <message>
        <source>A coin needs a name and a symbol.</source>
        <translation>Una moneda necesita un nombre y un símbolo.</translation>
    </message>
</context>
<context>
    <name>TDataFolder</name>
    <message>
        <source>No data folder given.</source>
        <translation>No se ha indicado ninguna carpeta de datos.</translation>
    </message>
    <message>
        <source>Cannot create the data folder &quot;%1&quot;.</source>
        <translation>No se puede crear la carpeta de datos &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The data folder &quot;%1&quot; is not a folder.</source>
        <translation>La carpeta de datos &quot;%1&quot; no es una carpeta.</translation>
    </message>
    <message>
        <source>Cannot work in the data folder &quot;%1&quot;.</source>
        <translation>No se puede trabajar en la carpeta de datos &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TDatabaseConnector</name>
    <message>
        <source>The database &quot;%1&quot; is damaged, or is not a database (%2).</source>
        <translation>La base de datos &quot;%1&quot; está dañada o no es una base de datos (%2).</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; of the database &quot;%2&quot; does not exist (%3).</source>
        <translation>La carpeta &quot;%1&quot; de la base de datos &quot;%2&quot; no existe (%3).</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; cannot be changed: its folder &quot;%2&quot; is read-only, and SQLite writes beside the file (%3).</source>
        <translation>No se puede modificar la base de datos &quot;%1&quot;: su carpeta &quot;%2&quot; es de solo lectura y SQLite escribe junto al archivo (%3).</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; cannot be created: its folder &quot;%2&quot; is read-only, and SQLite writes beside the file (%3).</source>
        <translation>No se puede crear la base de datos &quot;%1&quot;: su carpeta &quot;%2&quot; es de solo lectura y SQLite escribe junto al archivo (%3).</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; cannot be changed: the file is read-only (%2).</source>
        <translation>No se puede modificar la base de datos &quot;%1&quot;: el archivo es de solo lectura (%2).</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; not found</source>
        <translation>No se encuentra el campo &apos;%1&apos;</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; does not exist.</source>
        <translation>La base de datos &quot;%1&quot; no existe.</translation>
    </message>
    <message>
        <source>The statement &quot;%1&quot; is still being read.</source>
        <translation>La sentencia &quot;%1&quot; aún se está leyendo.</translation>
    </message>
    <message>
        <source>No coin id is left after %1.</source>
        <translation>No quedan identificadores de moneda después de %1.</translation>
    </message>
    <message>
        <source>No journal entry id is left after %1.</source>
        <translation>No quedan identificadores de entrada del registro de cambios después de %1.</translation>
    </message>
    <message>
        <source>No movement id is left after %1.</source>
        <translation>No quedan identificadores de movimiento después de %1.</translation>
    </message>
</context>
<context>
    <name>TDetailGridModel</name>
    <message>
        <source>Date/Time</source>
        <translation>Fecha/Hora</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Acción</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>Saldo</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Buy fee</source>
        <translation>Comisión</translation>
    </message>
    <message>
        <source>Market price</source>
        <translation>Precio merc.</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Beneficio</translation>
    </message>
</context>
<context>
    <name>TDownloader</name>
    <message>
        <source>not an https address</source>
        <translation>no es una dirección https</translation>
    </message>
    <message>
        <source>answer larger than %1 bytes</source>
        <translation>respuesta de más de %1 bytes</translation>
    </message>
    <message>
        <source>no answer within %1 ms</source>
        <translation>sin respuesta en %1 ms</translation>
    </message>
    <message>
        <source>HTTP status %1</source>
        <translation>estado HTTP %1</translation>
    </message>
    <message>
        <source>no HTTP status</source>
        <translation>sin estado HTTP</translation>
    </message>
</context>
<context>
    <name>TExchange</name>
    <message>
        <source>Cannot import: the file &quot;%1&quot; does not exist.</source>
        <translation>No se puede importar: el archivo &quot;%1&quot; no existe.</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>No se puede leer &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, línea %2: %3</translation>
    </message>
    <message>
        <source>%1 fields where %2 were expected.</source>
        <translation>%1 campos donde se esperaban %2.</translation>
    </message>
    <message>
        <source>Cannot export the coin %1: its text &quot;%2&quot; holds a &quot;^&quot; or a line break, which the export files cannot carry.</source>
        <translation>No se puede exportar la moneda %1: su texto &quot;%2&quot; contiene un &quot;^&quot; o un salto de línea, que los archivos de exportación no pueden llevar.</translation>
    </message>
    <message>
        <source>Cannot export the wallet &quot;%1&quot;: its text &quot;%2&quot; holds a &quot;^&quot; or a line break, which the export files cannot carry.</source>
        <translation>No se puede exportar la cartera &quot;%1&quot;: su texto &quot;%2&quot; contiene un &quot;^&quot; o un salto de línea, que los archivos de exportación no pueden llevar.</translation>
    </message>
    <message>
        <source>Cannot export the movement %1: its text &quot;%2&quot; holds a &quot;^&quot; or a line break, which the export files cannot carry.</source>
        <translation>No se puede exportar el movimiento %1: su texto &quot;%2&quot; contiene un &quot;^&quot; o un salto de línea, que los archivos de exportación no pueden llevar.</translation>
    </message>
</context>
<context>
    <name>TFifo</name>
    <message>
        <source>The stored lots of &quot;%1&quot; are damaged: recompute.</source>
        <translation>Los lotes guardados de &quot;%1&quot; están dañados: vuelva a calcularlos.</translation>
    </message>
</context>
<context>
    <name>TFileWriter</name>
    <message>
        <source>Cannot write %1&quot;%2&quot;: %3</source>
        <extracomment>%1 names what was being written, as the caller gives it with a blank at its end (&quot;the report &quot;), or is empty; %2 is the file, %3 the system&apos;s reason.</extracomment>
        <translation>No se puede escribir %1&quot;%2&quot;: %3</translation>
    </message>
</context>
<context>
    <name>TGuard</name>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
</context>
<context>
    <name>THistoryText</name>
    <message>
        <source>Buy %1 coins by %2</source>
        <translation>Compra de %1 monedas por %2</translation>
    </message>
    <message>
        <source>Income (general base) %1 coins worth %2</source>
        <translation>Ingreso (base general) de %1 monedas valoradas en %2</translation>
    </message>
    <message>
        <source>Income %1 coins worth %2</source>
        <translation>Ingreso de %1 monedas valoradas en %2</translation>
    </message>
    <message>
        <source>Shell %1 (value: %2) for %3 (Profit: %4), Fee: %5</source>
        <translation>Venta de %1 (valor: %2) por %3 (beneficio: %4), comisión: %5</translation>
    </message>
    <message>
        <source>Swap %1 (value: %2) for %3 (Profit: %4), Fee: %5</source>
        <translation>Permuta de %1 (valor: %2) por %3 (beneficio: %4), comisión: %5</translation>
    </message>
    <message>
        <source>Pay with %1 (value: %2) for %3 (Profit: %4), Fee: %5</source>
        <translation>Pago con %1 (valor: %2) por %3 (beneficio: %4), comisión: %5</translation>
    </message>
    <message>
        <source>Pay Fee %1</source>
        <translation>Tarifa de red de %1</translation>
    </message>
    <message>
        <source>Send %1 to %2</source>
        <translation>Envío de %1 a %2</translation>
    </message>
    <message>
        <source>Input %1 from %2</source>
        <translation>Recepción de %1 desde %2</translation>
    </message>
</context>
<context>
    <name>TImport</name>
    <message>
        <source>the market &quot;%1&quot; is not one this program can split: enter it by hand</source>
        <translation>este programa no sabe separar el mercado &quot;%1&quot;: introdúzcalo a mano</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and &quot;%2&quot; are not amounts of the pair &quot;%3&quot;.</source>
        <translation>&quot;%1&quot; y &quot;%2&quot; no son cantidades del par &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in the column &quot;Fee&quot; is not an amount of a coin.</source>
        <translation>&quot;%1&quot; en la columna &quot;Fee&quot; no es una cantidad de una moneda.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; trades are not read</source>
        <translation>las operaciones &quot;%1&quot; no se leen</translation>
    </message>
    <message>
        <source>margin or futures account (%1)</source>
        <translation>cuenta de margen o de futuros (%1)</translation>
    </message>
    <message>
        <source>earn or staking account (%1)</source>
        <translation>cuenta de earn o de staking (%1)</translation>
    </message>
    <message>
        <source>margin trading</source>
        <translation>operaciones con margen</translation>
    </message>
    <message>
        <source>futures</source>
        <translation>futuros</translation>
    </message>
    <message>
        <source>loan</source>
        <translation>préstamo</translation>
    </message>
    <message>
        <source>staking</source>
        <translation>staking</translation>
    </message>
    <message>
        <source>earn</source>
        <translation>earn</translation>
    </message>
    <message>
        <source>interest</source>
        <translation>intereses</translation>
    </message>
    <message>
        <source>launchpool reward</source>
        <translation>recompensa de Launchpool</translation>
    </message>
    <message>
        <source>airdrop</source>
        <translation>airdrop</translation>
    </message>
    <message>
        <source>distribution or airdrop</source>
        <translation>distribución o airdrop</translation>
    </message>
    <message>
        <source>reward</source>
        <translation>recompensa</translation>
    </message>
    <message>
        <source>commission rebate</source>
        <translation>reembolso de comisiones</translation>
    </message>
    <message>
        <source>referral reward</source>
        <translation>recompensa por referidos</translation>
    </message>
    <message>
        <source>voucher</source>
        <translation>cupón</translation>
    </message>
    <message>
        <source>moved between Binance accounts</source>
        <translation>movido entre cuentas de Binance</translation>
    </message>
    <message>
        <source>&quot;%1&quot; lines are not read</source>
        <translation>las líneas &quot;%1&quot; no se leen</translation>
    </message>
    <message>
        <source>a %1 of %2 %3: enter it by hand</source>
        <translation>una línea %1 de %2 %3: introdúzcala a mano</translation>
    </message>
    <message>
        <source>%1 lines at one second that are not one coin given and one received: enter them by hand</source>
        <translation>%1 líneas en un mismo segundo que no son una moneda entregada y una recibida: introdúzcalas a mano</translation>
    </message>
    <message>
        <source>the transaction has no id.</source>
        <translation>la transacción no tiene identificador.</translation>
    </message>
    <message>
        <source>not a cryptocurrency (%1)</source>
        <translation>no es una criptomoneda (%1)</translation>
    </message>
    <message>
        <source>moved into or out of Bitpanda staking (%1)</source>
        <translation>movido hacia o desde el staking de Bitpanda (%1)</translation>
    </message>
    <message>
        <source>moved between Bitpanda accounts (%1)</source>
        <translation>movido entre cuentas de Bitpanda (%1)</translation>
    </message>
    <message>
        <source>a conversion whose notes do not say what was received: enter it by hand</source>
        <translation>una conversión cuyas notas no dicen qué se recibió: introdúzcala a mano</translation>
    </message>
    <message>
        <source>moved into or out of Coinbase staking</source>
        <translation>movido hacia o desde el staking de Coinbase</translation>
    </message>
    <message>
        <source>moved between Coinbase and Coinbase Pro (%1)</source>
        <translation>movido entre Coinbase y Coinbase Pro (%1)</translation>
    </message>
    <message>
        <source>%1, line %2: a quoted field is not closed.</source>
        <translation>%1, línea %2: un campo entre comillas no está cerrado.</translation>
    </message>
    <message>
        <source>Kraken trades.csv</source>
        <translation>trades.csv de Kraken</translation>
    </message>
    <message>
        <source>Kraken ledgers.csv</source>
        <translation>ledgers.csv de Kraken</translation>
    </message>
    <message>
        <source>Binance trade history</source>
        <translation>Historial de operaciones de Binance</translation>
    </message>
    <message>
        <source>Binance transaction history</source>
        <translation>Historial de transacciones de Binance</translation>
    </message>
    <message>
        <source>Coinbase transaction history</source>
        <translation>Historial de transacciones de Coinbase</translation>
    </message>
    <message>
        <source>Bitpanda</source>
        <translation>Bitpanda</translation>
    </message>
    <message>
        <source>Generic</source>
        <translation>Genérico</translation>
    </message>
    <message>
        <source>with %1</source>
        <translation>con %1</translation>
    </message>
    <message>
        <source>older header</source>
        <translation>cabecera antigua</translation>
    </message>
    <message>
        <source>without User_ID</source>
        <translation>sin User_ID</translation>
    </message>
    <message>
        <source>with Tax Fiat</source>
        <translation>con Tax Fiat</translation>
    </message>
    <message>
        <source>%1, line 1: no header line of the format &quot;%2&quot; in its first %3 lines.</source>
        <translation>%1, línea 1: no hay ninguna línea de cabecera del formato &quot;%2&quot; en sus primeras %3 líneas.</translation>
    </message>
    <message>
        <source>%1, line 1: no header line of a known exchange file in its first %2 lines (formats: %3).</source>
        <translation>%1, línea 1: no hay ninguna línea de cabecera de un archivo de exchange conocido en sus primeras %2 líneas (formatos: %3).</translation>
    </message>
    <message>
        <source>an amount without its currency in the column &quot;%1&quot;.</source>
        <translation>una cantidad sin su moneda en la columna &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>an income (%1) that is not coins received alone: enter it by hand</source>
        <translation>un ingreso (%1) que no es solo una recepción de monedas: introdúzcalo a mano</translation>
    </message>
    <message>
        <source>no amount sent or received</source>
        <translation>ninguna cantidad enviada ni recibida</translation>
    </message>
    <message>
        <source>the amount given, %1, is out of range: %2.</source>
        <translation>la cantidad entregada, %1, está fuera de rango: %2.</translation>
    </message>
    <message>
        <source>the amount given, %1, is negative.</source>
        <translation>la cantidad entregada, %1, es negativa.</translation>
    </message>
    <message>
        <source>the amount given, %1, has no coin: the file does not name it.</source>
        <translation>la cantidad entregada, %1, no tiene moneda: el archivo no la indica.</translation>
    </message>
    <message>
        <source>the amount given, %1, is too small: amounts are kept to 12 decimals.</source>
        <translation>la cantidad entregada, %1, es demasiado pequeña: las cantidades se guardan con 12 decimales.</translation>
    </message>
    <message>
        <source>the amount received, %1, is out of range: %2.</source>
        <translation>la cantidad recibida, %1, está fuera de rango: %2.</translation>
    </message>
    <message>
        <source>the amount received, %1, is negative.</source>
        <translation>la cantidad recibida, %1, es negativa.</translation>
    </message>
    <message>
        <source>the amount received, %1, has no coin: the file does not name it.</source>
        <translation>la cantidad recibida, %1, no tiene moneda: el archivo no la indica.</translation>
    </message>
    <message>
        <source>the amount received, %1, is too small: amounts are kept to 12 decimals.</source>
        <translation>la cantidad recibida, %1, es demasiado pequeña: las cantidades se guardan con 12 decimales.</translation>
    </message>
    <message>
        <source>the fee of %1 is out of range: %2.</source>
        <translation>la comisión de %1 está fuera de rango: %2.</translation>
    </message>
    <message>
        <source>the fee of %1 is negative.</source>
        <translation>la comisión de %1 es negativa.</translation>
    </message>
    <message>
        <source>the fee of %1 has no coin: the file does not name it.</source>
        <translation>la comisión de %1 no tiene moneda: el archivo no la indica.</translation>
    </message>
    <message>
        <source>the money value of %1 is out of range: %2.</source>
        <translation>el valor en dinero de %1 está fuera de rango: %2.</translation>
    </message>
    <message>
        <source>the money value of %1 is negative.</source>
        <translation>el valor en dinero de %1 es negativo.</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, línea %2: %3</translation>
    </message>
    <message>
        <source>the date %1 is out of range: %2.</source>
        <translation>la fecha %1 está fuera de rango: %2.</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>No se puede leer &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Kraken&apos;s trades.csv leaves out the purchases made with the instant-buy button (&quot;Buy Crypto&quot;), and deposits and withdrawals: they are only in ledgers.csv. Import ledgers.csv as well; a trade found in both files is imported once.</source>
        <translation>El trades.csv de Kraken no incluye las compras hechas con el botón de compra instantánea (&quot;Buy Crypto&quot;) ni los depósitos y retiradas: solo están en ledgers.csv. Importe también ledgers.csv; una operación que aparezca en los dos archivos se importa una sola vez.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not of the form SYMBOL=KEY.</source>
        <translation>&quot;%1&quot; no tiene la forma SÍMBOLO=CLAVE.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not of the form SYMBOL@YYYY-MM-DD=PRICE.</source>
        <translation>&quot;%1&quot; no tiene la forma SÍMBOLO@AAAA-MM-DD=PRECIO.</translation>
    </message>
    <message>
        <source>the price in &quot;%1&quot; must be above 0 and below 10^15.</source>
        <translation>el precio de &quot;%1&quot; debe ser mayor que 0 y menor que 10^15.</translation>
    </message>
    <message>
        <source>buy</source>
        <translation>compra</translation>
    </message>
    <message>
        <source>sale</source>
        <translation>venta</translation>
    </message>
    <message>
        <source>swap</source>
        <translation>permuta</translation>
    </message>
    <message>
        <source>income</source>
        <translation>ingreso</translation>
    </message>
    <message>
        <source>income (general)</source>
        <translation>ingreso (general)</translation>
    </message>
    <message>
        <source>transfer</source>
        <translation>transferencia</translation>
    </message>
    <message>
        <source>withdrawal</source>
        <translation>retirada</translation>
    </message>
    <message>
        <source>deposit</source>
        <translation>depósito</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nuevo</translation>
    </message>
    <message>
        <source>already imported</source>
        <translation>ya importado</translation>
    </message>
    <message>
        <source>skipped: %1</source>
        <translation>omitido: %1</translation>
    </message>
    <message>
        <source>needs a price</source>
        <translation>necesita un precio</translation>
    </message>
    <message>
        <source>a move between Kraken&apos;s spot and staked balances: nothing leaves the user</source>
        <translation>un movimiento entre los saldos spot y en staking de Kraken: no sale nada del usuario</translation>
    </message>
    <message>
        <source>a trade between %1 and its staked balance: nothing leaves the user</source>
        <translation>una operación entre %1 y su saldo en staking: no sale nada del usuario</translation>
    </message>
    <message>
        <source>held in the Kraken balance &quot;%1&quot;, neither the spot one nor a staked one</source>
        <translation>en el saldo &quot;%1&quot; de Kraken, que no es el spot ni uno en staking</translation>
    </message>
    <message>
        <source>a %1 of %2 units: enter it by hand</source>
        <translation>una línea %1 de %2 unidades: introdúzcala a mano</translation>
    </message>
    <message>
        <source>earn reward</source>
        <translation>recompensa de earn</translation>
    </message>
    <message>
        <source>moved between Kraken balances (spot, staking, earn, futures) or an airdrop</source>
        <translation>movido entre saldos de Kraken (spot, staking, earn, futuros) o un airdrop</translation>
    </message>
    <message>
        <source>balance adjustment by Kraken</source>
        <translation>ajuste de saldo hecho por Kraken</translation>
    </message>
    <message>
        <source>&quot;%1&quot; lines are not exchanges of coins</source>
        <translation>las líneas &quot;%1&quot; no son intercambios de monedas</translation>
    </message>
    <message>
        <source>a trade of %1 lines that are not one coin given and one received: enter it by hand</source>
        <translation>una operación de %1 líneas que no son una moneda entregada y una recibida: introdúzcala a mano</translation>
    </message>
    <message>
        <source>the line has neither txid nor refid.</source>
        <translation>la línea no tiene txid ni refid.</translation>
    </message>
    <message>
        <source>the pending half of line %1</source>
        <translation>la mitad pendiente de la línea %1</translation>
    </message>
    <message>
        <source>the trade has no txid.</source>
        <translation>la operación no tiene txid.</translation>
    </message>
    <message>
        <source>the pair &quot;%1&quot; is not one this program can split: enter it by hand</source>
        <translation>este programa no sabe separar el par &quot;%1&quot;: introdúzcalo a mano</translation>
    </message>
    <message>
        <source>the money value of %1 on %2</source>
        <translation>el valor en dinero de %1 el %2</translation>
    </message>
    <message>
        <source>buy %1 into %2 for %3 %4, commission %5</source>
        <translation>compra de %1 en %2 por %3 %4, comisión %5</translation>
    </message>
    <message>
        <source>sale of %1 from %2 for %3 %4, commission %5</source>
        <translation>venta de %1 desde %2 por %3 %4, comisión %5</translation>
    </message>
    <message>
        <source>swap of %1 from %2 worth %3 %4, commission %5</source>
        <translation>permuta de %1 desde %2 por valor de %3 %4, comisión %5</translation>
    </message>
    <message>
        <source>income of %1 into %2 worth %3 %4 (savings base)</source>
        <translation>ingreso de %1 en %2 por valor de %3 %4 (base imponible del ahorro)</translation>
    </message>
    <message>
        <source>income of %1 into %2 worth %3 %4 (general base)</source>
        <translation>ingreso de %1 en %2 por valor de %3 %4 (base imponible general)</translation>
    </message>
    <message>
        <source>transfer of %1 from %2 to %3, fee %4</source>
        <translation>transferencia de %1 desde %2 a %3, tarifa de red %4</translation>
    </message>
    <message>
        <source>both sides are %1</source>
        <translation>los dos lados son %1</translation>
    </message>
    <message>
        <source>a side of the trade has no amount: enter it by hand</source>
        <translation>un lado de la operación no tiene cantidad: introdúzcala a mano</translation>
    </message>
    <message>
        <source>income paid in money, not in coins</source>
        <translation>ingreso pagado en dinero, no en monedas</translation>
    </message>
    <message>
        <source>no amount</source>
        <translation>sin cantidad</translation>
    </message>
    <message>
        <source>with the deposit on %1 line %2</source>
        <translation>con el depósito de %1, línea %2</translation>
    </message>
    <message>
        <source>with the withdrawal on %1 line %2</source>
        <translation>con la retirada de %1, línea %2</translation>
    </message>
    <message>
        <source>the transfer of the withdrawal on %1 line %2</source>
        <translation>la transferencia de la retirada de %1, línea %2</translation>
    </message>
    <message>
        <source>a deposit from outside, left out</source>
        <translation>un depósito desde fuera, omitido</translation>
    </message>
    <message>
        <source>received as income</source>
        <translation>recibido como ingreso</translation>
    </message>
    <message>
        <source>sent from %1</source>
        <translation>enviado desde %1</translation>
    </message>
    <message>
        <source>%1, line %2: the coins deposited cannot be bought after they arrived (%3).</source>
        <translation>%1, línea %2: las monedas depositadas no pueden haberse comprado después de llegar (%3).</translation>
    </message>
    <message>
        <source>bought elsewhere</source>
        <translation>comprado en otro lugar</translation>
    </message>
    <message>
        <source>bought elsewhere, cost not known (counted as 0 until you give it)</source>
        <translation>comprado en otro lugar, coste desconocido (cuenta como 0 hasta que lo indique)</translation>
    </message>
    <message>
        <source>There is no wallet with the key &quot;%1&quot; (given for %2).</source>
        <translation>No hay ninguna cartera con la clave &quot;%1&quot; (indicada para %2).</translation>
    </message>
    <message>
        <source>The wallet &quot;%1&quot; holds %2, not %3.</source>
        <translation>La cartera &quot;%1&quot; guarda %2, no %3.</translation>
    </message>
    <message>
        <source>another coin</source>
        <translation>otra moneda</translation>
    </message>
    <message>
        <source>The wallet &quot;%1&quot; holds %2, not %3: map %3 to another wallet.</source>
        <translation>La cartera &quot;%1&quot; guarda %2, no %3: asigne %3 a otra cartera.</translation>
    </message>
    <message>
        <source>%1, line %2: the movements of this line would carry a value of %3; %4, and not negative.</source>
        <translation>%1, línea %2: los movimientos de esta línea llevarían un valor de %3; %4, y no negativas.</translation>
    </message>
    <message>
        <source>the coin name &quot;%1&quot; is not one a wallet can hold (letters and digits, at most 10): enter it by hand</source>
        <translation>una cartera no puede guardar el nombre de moneda &quot;%1&quot; (letras y cifras, 10 como máximo): introdúzcalo a mano</translation>
    </message>
    <message>
        <source>money taken out of the exchange</source>
        <translation>dinero retirado del exchange</translation>
    </message>
    <message>
        <source>money paid into the exchange</source>
        <translation>dinero ingresado en el exchange</translation>
    </message>
    <message>
        <source>The wallet &quot;%1&quot; holds another coin than %2.</source>
        <translation>La cartera &quot;%1&quot; guarda una moneda distinta de %2.</translation>
    </message>
    <message>
        <source>%1 fields where the header line has %2.</source>
        <translation>%1 campos donde la línea de cabecera tiene %2.</translation>
    </message>
    <message>
        <source>the column &quot;%1&quot; has no value.</source>
        <translation>la columna &quot;%1&quot; no tiene valor.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in the column &quot;%2&quot; is not a number.</source>
        <translation>&quot;%1&quot; en la columna &quot;%2&quot; no es un número.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in the column &quot;%2&quot; is out of range: %3.</source>
        <translation>&quot;%1&quot; en la columna &quot;%2&quot; está fuera de rango: %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in the column &quot;%2&quot; is negative: a fee never is.</source>
        <translation>&quot;%1&quot; en la columna &quot;%2&quot; es negativo: una comisión nunca lo es.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in the column &quot;%2&quot; is not a date and time.</source>
        <translation>&quot;%1&quot; en la columna &quot;%2&quot; no es una fecha y hora.</translation>
    </message>
    <message>
        <source>amounts must be below 1000000000000000 (10^15)</source>
        <translation>las cantidades deben ser inferiores a 1000000000000000 (10^15)</translation>
    </message>
    <message>
        <source>dates must lie between %1 and %2</source>
        <translation>las fechas deben estar entre %1 y %2</translation>
    </message>
</context>
<context>
    <name>TImportRowsModel</name>
    <message>
        <source>from outside — choose · %1</source>
        <translation>de fuera — elija · %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Lín.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Coins</source>
        <translation>Monedas</translation>
    </message>
    <message>
        <source>Amounts</source>
        <translation>Cantidades</translation>
    </message>
    <message>
        <source>Fee</source>
        <translation>Comisión</translation>
    </message>
    <message>
        <source>Movements</source>
        <translation>Movimientos</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Value (%1)</source>
        <translation>Valor (%1)</translation>
    </message>
    <message>
        <source>yyyy-MM-dd hh:mm:ss</source>
        <translation>dd/MM/yyyy HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>TJournal</name>
    <message>
        <source>movements</source>
        <translation>los movimientos</translation>
    </message>
    <message>
        <source>coins</source>
        <translation>las monedas</translation>
    </message>
    <message>
        <source>wallets</source>
        <translation>las carteras</translation>
    </message>
    <message>
        <source>tax settings</source>
        <translation>la configuración fiscal</translation>
    </message>
    <message>
        <source>imported exchange rows</source>
        <translation>las filas importadas de exchanges</translation>
    </message>
    <message>
        <source>users</source>
        <translation>los usuarios</translation>
    </message>
    <message>
        <source>Cannot keep the journal of changes: %1</source>
        <translation>No se puede llevar el registro de cambios: %1</translation>
    </message>
    <message>
        <source>Cannot keep the journal of changes to %1.</source>
        <translation>No se puede llevar el registro de los cambios de %1.</translation>
    </message>
    <message>
        <source>Cannot read the changes for the journal.</source>
        <translation>No se pueden leer los cambios para el registro de cambios.</translation>
    </message>
    <message>
        <source>The journal entry %1 (&quot;%2&quot;) cannot be read.</source>
        <translation>No se puede leer la entrada %1 (&quot;%2&quot;) del registro de cambios.</translation>
    </message>
    <message>
        <source>Cannot undo &quot;%1&quot;: the %2 it changed are no longer as it left them (another program or an earlier version of the file changed them). Nothing was changed.</source>
        <translation>No se puede deshacer &quot;%1&quot;: lo que cambió en %2 ya no está como lo dejó (lo ha cambiado otro programa o una versión anterior del archivo). No se ha cambiado nada.</translation>
    </message>
    <message>
        <source>Cannot redo &quot;%1&quot;: the %2 it changed are no longer as it left them (another program or an earlier version of the file changed them). Nothing was changed.</source>
        <translation>No se puede rehacer &quot;%1&quot;: lo que cambió en %2 ya no está como lo dejó (lo ha cambiado otro programa o una versión anterior del archivo). No se ha cambiado nada.</translation>
    </message>
    <message>
        <source>Cannot undo &quot;%1&quot;: %2</source>
        <translation>No se puede deshacer &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot redo &quot;%1&quot;: %2</source>
        <translation>No se puede rehacer &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TMarketHint</name>
    <message>
        <source>Market price now: %1</source>
        <translation>Precio de mercado ahora: %1</translation>
    </message>
    <message>
        <source>Market price on %1: %2</source>
        <translation>Precio de mercado el %1: %2</translation>
    </message>
    <message>
        <source>asking the market...</source>
        <translation>consultando el mercado...</translation>
    </message>
    <message>
        <source>no market data</source>
        <translation>sin datos de mercado</translation>
    </message>
    <message>
        <source>%1 (typed price the same)</source>
        <translation>%1 (el precio escrito es el mismo)</translation>
    </message>
    <message>
        <source>%1 (typed price %2 % above)</source>
        <translation>%1 (precio escrito un %2 % por encima)</translation>
    </message>
    <message>
        <source>%1 (typed price %2 % below)</source>
        <translation>%1 (precio escrito un %2 % por debajo)</translation>
    </message>
</context>
<context>
    <name>TMarketPrices</name>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 d</source>
        <translation>%1 d</translation>
    </message>
</context>
<context>
    <name>TMigrations</name>
    <message>
        <source>&quot;%1&quot; was written by a newer version of Tallvex (database version %2; this program knows up to %3). It has not been changed: open it with the newer program.</source>
        <translation>&quot;%1&quot; se escribió con una versión más reciente de Tallvex (versión de base de datos %2; este programa conoce hasta la %3). No se ha modificado: ábralo con el programa más reciente.</translation>
    </message>
    <message>
        <source>Cannot bring &quot;%1&quot; up to date: %2</source>
        <translation>No se puede actualizar &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TMovementDialog</name>
    <message>
        <source>Balance at that date: %1</source>
        <translation>Saldo en esa fecha: %1</translation>
    </message>
    <message>
        <source>The wallet holds only %1 at that date.</source>
        <translation>La cartera solo tiene %1 en esa fecha.</translation>
    </message>
    <message>
        <source>On %1 the wallet holds %2, less than the %3 this movement takes out.

Save it anyway?</source>
        <translation>El %1 la cartera tiene %2, menos de los %3 que saca este movimiento.

¿Guardarlo de todos modos?</translation>
    </message>
</context>
<context>
    <name>TMovementEntry</name>
    <message>
        <source>CEFI Import</source>
        <translation>Importe</translation>
    </message>
    <message>
        <source>Comision</source>
        <translation>Comisión</translation>
    </message>
    <message>
        <source>Transaction fee</source>
        <translation>Tarifa de red</translation>
    </message>
    <message>
        <source>Cryptos earned</source>
        <translation>Monedas obtenidas</translation>
    </message>
    <message>
        <source>Transfered cryptos</source>
        <translation>Monedas enviadas</translation>
    </message>
    <message>
        <source>Sold cryptos</source>
        <translation>Monedas vendidas</translation>
    </message>
    <message>
        <source>Paid comision</source>
        <translation>Comisión pagada</translation>
    </message>
    <message>
        <source>Total import get</source>
        <translation>Importe total obtenido</translation>
    </message>
    <message>
        <source>Coins received</source>
        <translation>Monedas recibidas</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Coins paid</source>
        <translation>Monedas pagadas</translation>
    </message>
    <message>
        <source>Value received</source>
        <translation>Valor recibido</translation>
    </message>
    <message>
        <source>Choose a wallet.</source>
        <translation>Elija una cartera.</translation>
    </message>
    <message>
        <source>Choose the origin wallet.</source>
        <translation>Elija la cartera de origen.</translation>
    </message>
    <message>
        <source>Choose the destiny wallet or type a key in &quot;Use another wallet&quot;.</source>
        <translation>Elija la cartera de destino o escriba una clave en &quot;Usar otra cartera&quot;.</translation>
    </message>
    <message>
        <source>The destiny wallet is the origin wallet: choose another one or type a key in &quot;Use another wallet&quot;.</source>
        <translation>La cartera de destino es la de origen: elija otra o escriba una clave en &quot;Usar otra cartera&quot;.</translation>
    </message>
    <message>
        <source>Choose the wallet that receives the coins.</source>
        <translation>Elija la cartera que recibe las monedas.</translation>
    </message>
    <message>
        <source>The wallet that receives is the one that gives: choose the wallet of the coin received.</source>
        <translation>La cartera que recibe es la misma que entrega: elija la cartera de la moneda recibida.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number.</source>
        <translation>El valor de &quot;%1&quot; no es un número.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be greater than 0.</source>
        <translation>El valor de &quot;%1&quot; debe ser mayor que 0.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be negative.</source>
        <translation>El valor de &quot;%1&quot; no puede ser negativo.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be below 1000000000000000 (10^15).</source>
        <translation>El valor de &quot;%1&quot; debe ser inferior a 1000000000000000 (10^15).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too small: coins are kept to 12 decimals.</source>
        <translation>El valor de &quot;%1&quot; es demasiado pequeño: las monedas se guardan con 12 decimales.</translation>
    </message>
    <message>
        <source>The date must lie between 01/01/1900 and 30/12/9999.</source>
        <translation>La fecha debe estar entre el 01/01/1900 y el 30/12/9999.</translation>
    </message>
</context>
<context>
    <name>TPriceProvider</name>
    <message>
        <source>not an answer of Kraken&apos;s</source>
        <translation>no es una respuesta de Kraken</translation>
    </message>
    <message>
        <source>not listed by Kraken</source>
        <translation>Kraken no lo cotiza</translation>
    </message>
    <message>
        <source>no acceptable price in Kraken&apos;s answer</source>
        <translation>ningún precio aceptable en la respuesta de Kraken</translation>
    </message>
    <message>
        <source>missing from Kraken&apos;s answer</source>
        <translation>falta en la respuesta de Kraken</translation>
    </message>
    <message>
        <source>a candle of Kraken&apos;s answer cannot be read</source>
        <translation>no se puede leer una vela de la respuesta de Kraken</translation>
    </message>
    <message>
        <source>no acceptable price in Coinbase&apos;s answer</source>
        <translation>ningún precio aceptable en la respuesta de Coinbase</translation>
    </message>
    <message>
        <source>not listed by Coinbase</source>
        <translation>Coinbase no lo cotiza</translation>
    </message>
    <message>
        <source>no acceptable price in the answer</source>
        <translation>ningún precio aceptable en la respuesta</translation>
    </message>
    <message>
        <source>the custom service has no daily history</source>
        <translation>el servicio personalizado no tiene historial diario</translation>
    </message>
</context>
<context>
    <name>TPriceStore</name>
    <message>
        <source>The price %1 of %2 is refused: a price is above 0 and at most %3 (10^12).</source>
        <translation>Se rechaza el precio %1 de %2: un precio es mayor que 0 y como máximo %3 (10^12).</translation>
    </message>
</context>
<context>
    <name>TQRCode</name>
    <message>
        <source>Not
configured</source>
        <translation>Sin
configurar</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>Date/Time</source>
        <translation>Fecha/hora</translation>
    </message>
    <message>
        <source>Concept</source>
        <translation>Concepto</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>Saldo</translation>
    </message>
    <message>
        <source>The report period needs a valid first and last day.</source>
        <translation>El periodo del informe necesita un primer y un último día válidos.</translation>
    </message>
    <message>
        <source>Wallet balances</source>
        <translation>Saldos de las carteras</translation>
    </message>
    <message>
        <source>Acount name</source>
        <translation>Nombre de la cartera</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Public Key</source>
        <translation>Clave pública</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Buy price</source>
        <translation>Precio de compra</translation>
    </message>
    <message>
        <source>Buy fees</source>
        <translation>Comisiones de compra</translation>
    </message>
    <message>
        <source>Shell fees</source>
        <translation>Comisiones de venta</translation>
    </message>
    <message>
        <source>Shell price</source>
        <translation>Precio de venta</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Beneficio</translation>
    </message>
    <message>
        <source>Report profits</source>
        <translation>Informe de beneficios</translation>
    </message>
    <message>
        <source>Sumatory</source>
        <translation>Totales</translation>
    </message>
    <message>
        <source>Buy import</source>
        <translation>Importe de compra</translation>
    </message>
    <message>
        <source>Shell import</source>
        <translation>Importe de venta</translation>
    </message>
    <message>
        <source>Cannot write the report: %1</source>
        <translation>No se puede escribir el informe: %1</translation>
    </message>
    <message>
        <source>the report </source>
        <translation>el informe </translation>
    </message>
</context>
<context>
    <name>TSingleInstance</name>
    <message>
        <source>Cannot write the lock file &quot;%1&quot; in the data folder &quot;%2&quot;.</source>
        <translation>No se puede escribir el archivo de bloqueo &quot;%1&quot; en la carpeta de datos &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>TWallet</name>
    <message>
        <source>A wallet needs a public key.</source>
        <translation>Una cartera necesita una clave pública.</translation>
    </message>
    <message>
        <source>The wallet &quot;%1&quot; needs a coin.</source>
        <translation>La cartera &quot;%1&quot; necesita una moneda.</translation>
    </message>
</context>
<context>
    <name>TWalletGridModel</name>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>Saldo</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Market Prc.</source>
        <translation>Precio merc.</translation>
    </message>
    <message>
        <source>Market value</source>
        <translation>Valor merc.</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Beneficio</translation>
    </message>
    <message>
        <source>PK</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>No market price received yet</source>
        <translation>Aún no se ha recibido ningún precio de mercado</translation>
    </message>
    <message>
        <source>Price from %1, %2 old</source>
        <translation>Precio de %1, de hace %2</translation>
    </message>
</context>
<context>
    <name>TaxChart</name>
    <message>
        <source>%1 gains</source>
        <translation>Ganancias de %1</translation>
    </message>
    <message>
        <source>%1 losses</source>
        <translation>Pérdidas de %1</translation>
    </message>
    <message>
        <source>Gains and losses per year and coin</source>
        <translation>Ganancias y pérdidas por año y moneda</translation>
    </message>
</context>
<context>
    <name>TaxPdf</name>
    <message>
        <source>global FIFO per coin (the tax agency&apos;s criterion)</source>
        <translation>FIFO global por moneda (el criterio de la Agencia Tributaria)</translation>
    </message>
    <message>
        <source>FIFO per wallet (the Basque court&apos;s criterion)</source>
        <translation>FIFO por cartera (el criterio del tribunal vasco)</translation>
    </message>
    <message>
        <source>network fees leave the books at their cost</source>
        <translation>las tarifas de red salen de los libros a su coste</translation>
    </message>
    <message>
        <source>network fees are disposals at the coin&apos;s last price</source>
        <translation>las tarifas de red son transmisiones al último precio de la moneda</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>sí</translation>
    </message>
    <message>
        <source>yes: %1</source>
        <translation>sí: %1</translation>
    </message>
    <message>
        <source>1. For the return: Modelo 100, section F2</source>
        <translation>1. Para la declaración: Modelo 100, apartado F2</translation>
    </message>
    <message>
        <source>One entry per coin and type of consideration, as Renta Web asks for them. Acquisition values include the purchase commissions; transmission values are net of the sale commissions.</source>
        <translation>Una entrada por moneda y tipo de contraprestación, como las pide Renta Web. Los valores de adquisición incluyen las comisiones de compra; los valores de transmisión son netos de las comisiones de venta.</translation>
    </message>
    <message>
        <source>Coin</source>
        <translation>Moneda</translation>
    </message>
    <message>
        <source>Consideration</source>
        <translation>Contraprestación</translation>
    </message>
    <message>
        <source>Disposals</source>
        <translation>Transmisiones</translation>
    </message>
    <message>
        <source>Transmission value</source>
        <translation>Valor de transmisión</translation>
    </message>
    <message>
        <source>Acquisition value</source>
        <translation>Valor de adquisición</translation>
    </message>
    <message>
        <source>Gains</source>
        <translation>Ganancias</translation>
    </message>
    <message>
        <source>Losses</source>
        <translation>Pérdidas</translation>
    </message>
    <message>
        <source>Gain or loss</source>
        <translation>Ganancia o pérdida</translation>
    </message>
    <message>
        <source>No disposals in %1</source>
        <translation>Sin transmisiones en %1</translation>
    </message>
    <message>
        <source>Per coin, all types of consideration together:</source>
        <translation>Por moneda, todos los tipos de contraprestación juntos:</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Unidades</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>3. Income in coins</source>
        <translation>3. Ingresos en monedas</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mov.</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>2. Estimated tax on the savings base (estimate, not a tax return)</source>
        <translation>2. Cuota estimada sobre la base imponible del ahorro (estimación, no una declaración)</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Paso</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Nothing is left pending for later years.</source>
        <translation>No queda nada pendiente para ejercicios siguientes.</translation>
    </message>
    <message>
        <source>Pending for later years:</source>
        <translation>Pendiente para ejercicios siguientes:</translation>
    </message>
    <message>
        <source>Of the year</source>
        <translation>Del ejercicio</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Clase</translation>
    </message>
    <message>
        <source>Still pending</source>
        <translation>Aún pendiente</translation>
    </message>
    <message>
        <source>Usable until</source>
        <translation>Utilizable hasta</translation>
    </message>
    <message>
        <source>losses</source>
        <translation>pérdidas</translation>
    </message>
    <message>
        <source>income (negative capital income)</source>
        <translation>rendimientos (rendimientos negativos del capital mobiliario)</translation>
    </message>
    <message>
        <source>4. Holdings on 31 December %1</source>
        <translation>4. Tenencias a 31 de diciembre de %1</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Custodial abroad</source>
        <translation>Custodiada en el extranjero</translation>
    </message>
    <message>
        <source>no price</source>
        <translation>sin precio</translation>
    </message>
    <message>
        <source>No wallet holds coins</source>
        <translation>Ninguna cartera tiene monedas</translation>
    </message>
    <message>
        <source>The tax view&apos;s own lots at the end of the year:</source>
        <translation>Los lotes propios de la vista fiscal al final del ejercicio:</translation>
    </message>
    <message>
        <source>Units off the books</source>
        <translation>Unidades fuera de los libros</translation>
    </message>
    <message>
        <source>No lots left</source>
        <translation>No quedan lotes</translation>
    </message>
    <message>
        <source>5. Modelo 721: crypto-assets kept by third parties abroad</source>
        <translation>5. Modelo 721: criptoactivos custodiados por terceros en el extranjero</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Comprobación</translation>
    </message>
    <message>
        <source>Figure</source>
        <translation>Cifra</translation>
    </message>
    <message>
        <source>Value kept by third parties abroad</source>
        <translation>Valor custodiado por terceros en el extranjero</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Last filed (for %1)</source>
        <translation>Última declaración (de %1)</translation>
    </message>
    <message>
        <source>Last filed</source>
        <translation>Última declaración</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Per custodian and coin on 31 December:</source>
        <translation>Por custodio y moneda a 31 de diciembre:</translation>
    </message>
    <message>
        <source>Custodian</source>
        <translation>Custodio</translation>
    </message>
    <message>
        <source>Tax id</source>
        <translation>NIF</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>- (none named)</source>
        <translation>- (ninguno indicado)</translation>
    </message>
    <message>
        <source>Modelo 721 filed, as you listed them:</source>
        <translation>Modelos 721 presentados, según los ha indicado:</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Ejercicio</translation>
    </message>
    <message>
        <source>Value declared</source>
        <translation>Valor declarado</translation>
    </message>
    <message>
        <source>6. Warnings</source>
        <translation>6. Avisos</translation>
    </message>
    <message>
        <source>No warnings.</source>
        <translation>Sin avisos.</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>What happened</source>
        <translation>Qué ocurrió</translation>
    </message>
    <message>
        <source>the year</source>
        <translation>el ejercicio</translation>
    </message>
    <message>
        <source>Annex A. Sales of %1</source>
        <translation>Anexo A. Transmisiones de %1</translation>
    </message>
    <message>
        <source>Amounts in%1. Type: F money, N another virtual currency, B goods or services. Difference = gain here − per-wallet profit = lots (the per-wallet book value taken − the prices of the lots taken here) − purchase commissions − sale commission.</source>
        <translation>Importes en%1. Tipo: F moneda de curso legal, N otra moneda virtual, B bienes o servicios. Diferencia = ganancia aquí − beneficio por cartera = lotes (el valor contable por cartera tomado − los precios de los lotes tomados aquí) − comisiones de compra − comisión de venta.</translation>
    </message>
    <message>
        <source>No disposals</source>
        <translation>Sin transmisiones</translation>
    </message>
    <message>
        <source>Annex B. Units that left or entered the books without a disposal</source>
        <translation>Anexo B. Unidades que salieron de los libros o entraron en ellos sin una transmisión</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>Coste</translation>
    </message>
    <message>
        <source>At cost 0</source>
        <translation>A coste 0</translation>
    </message>
    <message>
        <source>Why</source>
        <translation>Motivo</translation>
    </message>
    <message>
        <source>entered</source>
        <translation>entrada</translation>
    </message>
    <message>
        <source>left</source>
        <translation>salida</translation>
    </message>
    <message>
        <source>Spanish tax view %1</source>
        <translation>Vista fiscal española %1</translation>
    </message>
    <message>
        <source>An estimate to prepare the income tax return (IRPF, common territory) of %1 — not a tax return. Check every figure before you file.</source>
        <translation>Una estimación para preparar la declaración del IRPF (territorio común) de %1 — no es una declaración. Compruebe cada cifra antes de presentarla.</translation>
    </message>
    <message>
        <source>Lots: %1; %2. Written by Tallvex on %3.</source>
        <translation>Lotes: %1; %2. Escrito por Tallvex el %3.</translation>
    </message>
    <message>
        <source>Spanish tax view %1 (estimate)</source>
        <translation>Vista fiscal española %1 (estimación)</translation>
    </message>
    <message>
        <source>the tax document </source>
        <translation>el documento fiscal </translation>
    </message>
    <message>
        <source>tallvex-tax-%1.pdf</source>
        <translation>tallvex-impuestos-%1.pdf</translation>
    </message>
</context>
<context>
    <name>TaxPdfAnnex</name>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mov.</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Clase</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Coin</source>
        <translation>Mon.</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Unid.</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Adquisición</translation>
    </message>
    <message>
        <source>Buy fees</source>
        <translation>Com. compra</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmisión</translation>
    </message>
    <message>
        <source>Sale fee</source>
        <translation>Com. venta</translation>
    </message>
    <message>
        <source>Gain / loss</source>
        <translation>Ganancia / pérdida</translation>
    </message>
    <message>
        <source>Acquired on</source>
        <translation>Adquirido el</translation>
    </message>
    <message>
        <source>Per-wallet profit</source>
        <translation>Beneficio por cartera</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>= lots</source>
        <translation>= lotes</translation>
    </message>
    <message>
        <source>+ buy fees</source>
        <translation>+ com. compra</translation>
    </message>
    <message>
        <source>+ sale fee</source>
        <translation>+ com. venta</translation>
    </message>
</context>
<context>
    <name>TaxReport</name>
    <message>
        <source>one FIFO queue per coin across all wallets</source>
        <translation>una cola FIFO por moneda entre todas las carteras</translation>
    </message>
    <message>
        <source>one FIFO queue per wallet</source>
        <translation>una cola FIFO por cartera</translation>
    </message>
    <message>
        <source>network fees leave the books at their cost</source>
        <translation>las tarifas de red salen de los libros a su coste</translation>
    </message>
    <message>
        <source>network fees are disposals at the last price</source>
        <translation>las tarifas de red son transmisiones al último precio</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Clase</translation>
    </message>
    <message>
        <source>Coin</source>
        <translation>Moneda</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Acquisition value</source>
        <translation>Valor de adquisición</translation>
    </message>
    <message>
        <source>Transmission value</source>
        <translation>Valor de transmisión</translation>
    </message>
    <message>
        <source>Gain or loss</source>
        <translation>Ganancia o pérdida</translation>
    </message>
    <message>
        <source>Per-wallet profit</source>
        <translation>Beneficio por cartera</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Coin (Modelo 100, F2)</source>
        <translation>Moneda (Modelo 100, F2)</translation>
    </message>
    <message>
        <source>Consideration</source>
        <translation>Contraprestación</translation>
    </message>
    <message>
        <source>Disposals</source>
        <translation>Transmisiones</translation>
    </message>
    <message>
        <source>Income in coins</source>
        <translation>Ingresos en monedas</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>savings (capital income)</source>
        <translation>ahorro (rendimientos del capital mobiliario)</translation>
    </message>
    <message>
        <source>general</source>
        <translation>general</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>n/d</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>Estimated tax on the savings base — estimate, not a tax return</source>
        <translation>Cuota estimada sobre la base imponible del ahorro — estimación, no una declaración</translation>
    </message>
    <message>
        <source>Net gain or loss of crypto-assets</source>
        <translation>Ganancia o pérdida neta de criptoactivos</translation>
    </message>
    <message>
        <source>Other gains and losses</source>
        <translation>Otras ganancias y pérdidas patrimoniales</translation>
    </message>
    <message>
        <source>Income in coins (savings base)</source>
        <translation>Ingresos en monedas (base imponible del ahorro)</translation>
    </message>
    <message>
        <source>Net capital income</source>
        <translation>Rendimientos netos del capital mobiliario</translation>
    </message>
    <message>
        <source>Earlier losses used</source>
        <translation>Pérdidas de ejercicios anteriores compensadas</translation>
    </message>
    <message>
        <source>Offset against income (limit %1 %)</source>
        <translation>Compensado con rendimientos (límite del %1 %)</translation>
    </message>
    <message>
        <source>Savings base</source>
        <translation>Base imponible del ahorro</translation>
    </message>
    <message>
        <source>Tax estimate (%1)</source>
        <translation>Estimación de la cuota (%1)</translation>
    </message>
    <message>
        <source>Losses pending for later years</source>
        <translation>Pérdidas pendientes para ejercicios siguientes</translation>
    </message>
    <message>
        <source>Negative capital income pending for later years</source>
        <translation>Rendimientos negativos del capital mobiliario pendientes para ejercicios siguientes</translation>
    </message>
    <message>
        <source>Income in coins for the general base (not in the estimate)</source>
        <translation>Ingresos en monedas para la base imponible general (fuera de la estimación)</translation>
    </message>
    <message>
        <source>Modelo 721</source>
        <translation>Modelo 721</translation>
    </message>
    <message>
        <source>Modelo 721 last filed</source>
        <translation>Último Modelo 721 presentado</translation>
    </message>
    <message>
        <source>Value at 31 December (wealth tax)</source>
        <translation>Valor a 31 de diciembre (impuesto sobre el patrimonio)</translation>
    </message>
    <message>
        <source>%1, %2 coin(s) without a price</source>
        <translation>%1, %2 moneda(s) sin precio</translation>
    </message>
    <message>
        <source>Custodian (Modelo 721)</source>
        <translation>Custodio (Modelo 721)</translation>
    </message>
    <message>
        <source>Tax id</source>
        <translation>NIF</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Quantity at 31 December</source>
        <translation>Cantidad a 31 de diciembre</translation>
    </message>
    <message>
        <source>%1, movement %2: %3: %4</source>
        <translation>%1, movimiento %2: %3: %4</translation>
    </message>
    <message>
        <source>Spanish tax view (estimate)</source>
        <translation>Vista fiscal española (estimación)</translation>
    </message>
    <message>
        <source>An estimate to prepare the income tax return (IRPF, common territory), not a tax return: %1, purchase and sale commissions inside the values; %2. Check every figure before filing.</source>
        <translation>Una estimación para preparar la declaración del IRPF (territorio común), no una declaración: %1, con las comisiones de compra y de venta dentro de los valores; %2. Compruebe cada cifra antes de presentarla.</translation>
    </message>
</context>
<context>
    <name>TaxTexts</name>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>network fee, left at its cost</source>
        <translation>tarifa de red, salida a su coste</translation>
    </message>
    <message>
        <source>to &quot;%1&quot;, not a registered wallet: off the books with its cost</source>
        <translation>a &quot;%1&quot;, que no es una cartera registrada: fuera de los libros con su coste</translation>
    </message>
    <message>
        <source>to &quot;%1&quot;, a wallet of another coin: off the books with its cost</source>
        <translation>a &quot;%1&quot;, una cartera de otra moneda: fuera de los libros con su coste</translation>
    </message>
    <message>
        <source>from &quot;%1&quot;, not a registered wallet</source>
        <translation>desde &quot;%1&quot;, que no es una cartera registrada</translation>
    </message>
    <message>
        <source>from &quot;%1&quot;, a wallet of another coin</source>
        <translation>desde &quot;%1&quot;, una cartera de otra moneda</translation>
    </message>
    <message>
        <source>savings base</source>
        <translation>base imponible del ahorro</translation>
    </message>
    <message>
        <source>general base</source>
        <translation>base imponible general</translation>
    </message>
    <message>
        <source>Wealth tax: every holding with a price is worth %1 on 31 December %2; %3 coin(s) held have no 31-December price and are not in it.</source>
        <translation>Impuesto sobre el patrimonio: las tenencias con precio valen %1 a 31 de diciembre de %2; %3 moneda(s) en cartera no tienen precio a 31 de diciembre y no están incluidas.</translation>
    </message>
    <message>
        <source>Wealth tax: every holding with a price is worth %1 on 31 December %2.</source>
        <translation>Impuesto sobre el patrimonio: las tenencias con precio valen %1 a 31 de diciembre de %2.</translation>
    </message>
    <message>
        <source>Income in coins of %1: %2 of capital income, in the savings base with your net capital income; %3 for the general base (declare it there: it is not part of this estimate).</source>
        <translation>Ingresos en monedas de %1: %2 de rendimientos del capital mobiliario, en la base imponible del ahorro con sus rendimientos netos del capital mobiliario; %3 para la base imponible general (declárelos allí: no forman parte de esta estimación).</translation>
    </message>
    <message>
        <source>Disposals</source>
        <translation>Transmisiones</translation>
    </message>
    <message>
        <source>Transmission value</source>
        <translation>Valor de transmisión</translation>
    </message>
    <message>
        <source>Acquisition value</source>
        <translation>Valor de adquisición</translation>
    </message>
    <message>
        <source>Gains</source>
        <translation>Ganancias</translation>
    </message>
    <message>
        <source>Losses</source>
        <translation>Pérdidas</translation>
    </message>
    <message>
        <source>Net gain or loss of crypto-assets</source>
        <translation>Resultado neto de criptoactivos</translation>
    </message>
    <message>
        <source>Other gains and losses</source>
        <translation>Otras ganancias y pérdidas</translation>
    </message>
    <message>
        <source>Net capital income</source>
        <translation>Rend. netos del capital mobiliario</translation>
    </message>
    <message>
        <source>Capital income in coins</source>
        <translation>Rend. capital mobiliario en monedas</translation>
    </message>
    <message>
        <source>Earlier losses used</source>
        <translation>Pérdidas anteriores compensadas</translation>
    </message>
    <message>
        <source>Offset against income (%1 % limit)</source>
        <translation>Compensado con rend. (límite %1 %)</translation>
    </message>
    <message>
        <source>Savings base</source>
        <translation>Base imponible del ahorro</translation>
    </message>
    <message>
        <source>Scale of the year (%)</source>
        <translation>Escala del ejercicio (%)</translation>
    </message>
    <message>
        <source>none known</source>
        <translation>ninguna conocida</translation>
    </message>
    <message>
        <source>Tax estimate</source>
        <translation>Estimación de la cuota</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>n/d</translation>
    </message>
    <message>
        <source>Losses pending for later years</source>
        <translation>Pérdidas pendientes a compensar</translation>
    </message>
    <message>
        <source>Negative income pending for later years</source>
        <translation>Rend. negativos pendientes</translation>
    </message>
    <message>
        <source>Income in coins for the general base</source>
        <translation>Ingresos en monedas (base general)</translation>
    </message>
    <message>
        <source>no wallet is marked custodial abroad.</source>
        <translation>ninguna cartera está marcada como custodiada en el extranjero.</translation>
    </message>
    <message>
        <source>a custodial wallet&apos;s coin has no 31-December price: enter it below.</source>
        <translation>la moneda de una cartera custodiada no tiene precio a 31 de diciembre: introdúzcalo abajo.</translation>
    </message>
    <message>
        <source>%1 is above %2: the Modelo 721 is likely due.</source>
        <translation>%1 supera %2: probablemente debe presentar el Modelo 721.</translation>
    </message>
    <message>
        <source>%1 is not above %2.</source>
        <translation>%1 no supera %2.</translation>
    </message>
    <message>
        <source>%1 has risen by more than %2 since the filing for %3 (%4): the Modelo 721 is due again.</source>
        <translation>%1 ha subido más de %2 desde la declaración de %3 (%4): debe presentar de nuevo el Modelo 721.</translation>
    </message>
    <message>
        <source>coins reported in the filing for %1 are held no more (%2): the Modelo 721 is due again.</source>
        <translation>ya no tiene monedas declaradas en la declaración de %1 (%2): debe presentar de nuevo el Modelo 721.</translation>
    </message>
    <message>
        <source>%1 has not risen by more than %2 since the filing for %3 (%4): no new Modelo 721 is due.</source>
        <translation>%1 no ha subido más de %2 desde la declaración de %3 (%4): no debe presentar un nuevo Modelo 721.</translation>
    </message>
    <message>
        <source>Modelo 721 (crypto-assets kept by third parties abroad), 31 December %1: %2</source>
        <translation>Modelo 721 (criptoactivos custodiados por terceros en el extranjero), 31 de diciembre de %1: %2</translation>
    </message>
</context>
<context>
    <name>TaxView</name>
    <message>
        <source>%1 € of losses from transmissions of %2 are still pending after %3, the last year they could be offset: they expire unused and no longer reduce any base.</source>
        <translation>%1 € de pérdidas por transmisiones de %2 siguen pendientes después de %3, el último año en que podían compensarse: caducan sin usarse y ya no reducen ninguna base.</translation>
    </message>
    <message>
        <source>%1 € of negative capital income of %2 are still pending after %3, the last year they could be offset: they expire unused and no longer reduce any base.</source>
        <translation>%1 € de rendimientos negativos del capital mobiliario de %2 siguen pendientes después de %3, el último año en que podían compensarse: caducan sin usarse y ya no reducen ninguna base.</translation>
    </message>
    <message>
        <source>No savings-base scale is known for %1 (only 2016 and later): no tax is estimated.</source>
        <translation>No se conoce la escala de la base imponible del ahorro de %1 (solo de 2016 en adelante): no se estima ninguna cuota.</translation>
    </message>
    <message>
        <source>The sale takes %1 %2 more than the view holds across all %2 wallets: the missing units count at cost 0. Look for a purchase or an incoming transfer that is missing or dated later.</source>
        <translation>La venta toma %1 %2 más de lo que la vista tiene en todas las carteras de %2: las unidades que faltan cuentan a coste 0. Busque una compra o una transferencia entrante que falte o que tenga una fecha posterior.</translation>
    </message>
    <message>
        <source>The sale takes %1 %2 more than the view holds in the wallet &quot;%3&quot;: the missing units count at cost 0. Look for a purchase or an incoming transfer that is missing or dated later.</source>
        <translation>La venta toma %1 %2 más de lo que la vista tiene en la cartera &quot;%3&quot;: las unidades que faltan cuentan a coste 0. Busque una compra o una transferencia entrante que falte o que tenga una fecha posterior.</translation>
    </message>
    <message>
        <source>The transfer takes %1 %2 more than the view holds across all %2 wallets: the missing units count at cost 0. Look for a purchase or an incoming transfer that is missing or dated later.</source>
        <translation>La transferencia toma %1 %2 más de lo que la vista tiene en todas las carteras de %2: las unidades que faltan cuentan a coste 0. Busque una compra o una transferencia entrante que falte o que tenga una fecha posterior.</translation>
    </message>
    <message>
        <source>The transfer takes %1 %2 more than the view holds in the wallet &quot;%3&quot;: the missing units count at cost 0. Look for a purchase or an incoming transfer that is missing or dated later.</source>
        <translation>La transferencia toma %1 %2 más de lo que la vista tiene en la cartera &quot;%3&quot;: las unidades que faltan cuentan a coste 0. Busque una compra o una transferencia entrante que falte o que tenga una fecha posterior.</translation>
    </message>
    <message>
        <source>The network fee takes %1 %2 more than the view holds across all %2 wallets: the missing units count at cost 0. Look for a purchase or an incoming transfer that is missing or dated later.</source>
        <translation>La tarifa de red toma %1 %2 más de lo que la vista tiene en todas las carteras de %2: las unidades que faltan cuentan a coste 0. Busque una compra o una transferencia entrante que falte o que tenga una fecha posterior.</translation>
    </message>
    <message>
        <source>The network fee takes %1 %2 more than the view holds in the wallet &quot;%3&quot;: the missing units count at cost 0. Look for a purchase or an incoming transfer that is missing or dated later.</source>
        <translation>La tarifa de red toma %1 %2 más de lo que la vista tiene en la cartera &quot;%3&quot;: las unidades que faltan cuentan a coste 0. Busque una compra o una transferencia entrante que falte o que tenga una fecha posterior.</translation>
    </message>
    <message>
        <source>Purchase into &quot;%1&quot;, which is not a registered wallet: the view leaves it out. Register the wallet if the coins are yours.</source>
        <translation>Compra en &quot;%1&quot;, que no es una cartera registrada: la vista la deja fuera. Registre la cartera si las monedas son suyas.</translation>
    </message>
    <message>
        <source>%1 units came in from outside with no known cost and count as bought for 0.00 €: their whole value is gain when they are sold. Give their cost in the purchase into &quot;%2&quot;.</source>
        <translation>%1 unidades llegaron desde fuera sin coste conocido y cuentan como compradas por 0,00 €: todo su valor es ganancia cuando se vendan. Indique su coste en la compra en &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Income of %1 units valued at %2 €: no lot is created and no income is counted. Enter the units received.</source>
        <translation>Ingreso de %1 unidades valorado en %2 €: no se crea ningún lote ni se cuenta ningún ingreso. Introduzca las unidades recibidas.</translation>
    </message>
    <message>
        <source>Purchase of %1 units for %2 € (commission %3 €): no lot is created, so this money is nobody&apos;s cost. Enter the units bought.</source>
        <translation>Compra de %1 unidades por %2 € (comisión %3 €): no se crea ningún lote, así que este dinero no es coste de nada. Introduzca las unidades compradas.</translation>
    </message>
    <message>
        <source>Sale from &quot;%1&quot;, which is not a registered wallet: the view leaves it out. Register the wallet if the sale is yours.</source>
        <translation>Venta desde &quot;%1&quot;, que no es una cartera registrada: la vista la deja fuera. Registre la cartera si la venta es suya.</translation>
    </message>
    <message>
        <source>Sale of %1 units for %2 €: the money counts as a gain with no acquisition value. Enter the units sold.</source>
        <translation>Venta de %1 unidades por %2 €: el dinero cuenta como ganancia sin valor de adquisición. Introduzca las unidades vendidas.</translation>
    </message>
    <message>
        <source>The sale takes units that entered at cost 0 because nothing showed where they came from: their cost counts as 0. Record how they were acquired.</source>
        <translation>La venta toma unidades que entraron a coste 0 porque nada mostraba de dónde venían: su coste cuenta como 0. Registre cómo se adquirieron.</translation>
    </message>
    <message>
        <source>The transfer sends %1 and receives %2: the view moves the %1 sent. Correct the amounts if one of them is wrong.</source>
        <translation>La transferencia envía %1 y recibe %2: la vista mueve los %1 enviados. Corrija las cantidades si una de ellas es errónea.</translation>
    </message>
    <message>
        <source>%1 %2 go to &quot;%3&quot;, which is not a registered wallet: they leave the books with their cost, no disposal, and come back with it if they return. If they were sold or given away, record that instead.</source>
        <translation>%1 %2 van a &quot;%3&quot;, que no es una cartera registrada: salen de los libros con su coste, sin transmisión, y vuelven con él si regresan. Si se vendieron o se regalaron, registre eso en su lugar.</translation>
    </message>
    <message>
        <source>The transfer goes from a %1 wallet to &quot;%2&quot;, a %3 wallet: the %1 leave the books with their cost and the %3 arrive at cost 0. Record a swap as a sale and a purchase.</source>
        <translation>La transferencia va de una cartera de %1 a &quot;%2&quot;, una cartera de %3: los %1 salen de los libros con su coste y los %3 llegan a coste 0. Registre una permuta como una venta y una compra.</translation>
    </message>
    <message>
        <source>%1 %2 arrive from &quot;%3&quot; with no known cost: they enter at cost 0, acquired now. Record their purchase (or the transfer that took them out) if there was one.</source>
        <translation>%1 %2 llegan desde &quot;%3&quot; sin coste conocido: entran a coste 0, adquiridos ahora. Registre su compra (o la transferencia que los sacó) si la hubo.</translation>
    </message>
    <message>
        <source>The network fee of %1 %2 cannot be valued: no earlier purchase or sale gives a price. It leaves the books at its cost, with no gain or loss.</source>
        <translation>La tarifa de red de %1 %2 no se puede valorar: ninguna compra o venta anterior da un precio. Sale de los libros a su coste, sin ganancia ni pérdida.</translation>
    </message>
    <message>
        <source>The tax setting for &quot;%1&quot; cannot be kept: the text holds a &quot;^&quot; or a line break.</source>
        <translation>El ajuste fiscal de &quot;%1&quot; no se puede guardar: el texto contiene un &quot;^&quot; o un salto de línea.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a year</source>
        <translation>&quot;%1&quot; no es un año</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a scope</source>
        <translation>&quot;%1&quot; no es un ámbito</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a fee treatment</source>
        <translation>&quot;%1&quot; no es un tratamiento de las tarifas</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not &quot;yes&quot;</source>
        <translation>&quot;%1&quot; no es &quot;yes&quot;</translation>
    </message>
    <message>
        <source>unknown setting &quot;%1&quot;</source>
        <translation>ajuste desconocido &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The custodian &quot;%1&quot; cannot be kept: a custodian&apos;s name is not empty, not &quot;-&quot; and has no blanks at its ends.</source>
        <translation>El custodio &quot;%1&quot; no se puede guardar: el nombre de un custodio no está vacío, no es &quot;-&quot; y no tiene espacios en sus extremos.</translation>
    </message>
    <message>
        <source>The wallet &quot;%1&quot; names the custodian &quot;%2&quot;, which is not in the list of custodians.</source>
        <translation>La cartera &quot;%1&quot; indica el custodio &quot;%2&quot;, que no está en la lista de custodios.</translation>
    </message>
    <message>
        <source>The Modelo 721 filed for %1 cannot declare %2: a value is 0 or more.</source>
        <translation>El Modelo 721 presentado de %1 no puede declarar %2: un valor es 0 o más.</translation>
    </message>
    <message>
        <source>a line is &quot;key^value&quot;</source>
        <translation>una línea es &quot;clave^valor&quot;</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>línea %1: %2</translation>
    </message>
    <message>
        <source>The stored tax setting &quot;%1&quot; cannot be read: %2</source>
        <translation>El ajuste fiscal guardado &quot;%1&quot; no se puede leer: %2</translation>
    </message>
    <message>
        <source>The stored tax settings cannot be read: %1</source>
        <translation>Los ajustes fiscales guardados no se pueden leer: %1</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>No se puede leer &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>The loss of %1 € meets a purchase of %2 on %3 (movement %4), within two months of it. Where the repurchase rule of art. 33.5 LIRPF applies, the loss waits until those units are sold; whether it applies to crypto-assets is unsettled. Nothing is deferred here.</source>
        <translation>La pérdida de %1 € coincide con una compra de %2 el %3 (movimiento %4), dentro de los dos meses anteriores o posteriores. Donde se aplica la regla de recompra del art. 33.5 LIRPF, la pérdida espera hasta que se vendan esas unidades; si se aplica a los criptoactivos no está resuelto. Aquí no se difiere nada.</translation>
    </message>
    <message>
        <source>The loss of %1 € meets a purchase of %2 on %3 (movement %4), within one year of it. Where the repurchase rule of art. 33.5 LIRPF applies, the loss waits until those units are sold; whether it applies to crypto-assets is unsettled. Nothing is deferred here.</source>
        <translation>La pérdida de %1 € coincide con una compra de %2 el %3 (movimiento %4), dentro del año anterior o posterior. Donde se aplica la regla de recompra del art. 33.5 LIRPF, la pérdida espera hasta que se vendan esas unidades; si se aplica a los criptoactivos no está resuelto. Aquí no se difiere nada.</translation>
    </message>
    <message>
        <source>no wallet marked custodial abroad</source>
        <translation>ninguna cartera marcada como custodiada en el extranjero</translation>
    </message>
    <message>
        <source>n/a: 31 December price missing</source>
        <translation>n/d: falta el precio a 31 de diciembre</translation>
    </message>
    <message>
        <source>above: modelo 721 likely due</source>
        <translation>por encima: probablemente debe presentar el Modelo 721</translation>
    </message>
    <message>
        <source>below</source>
        <translation>por debajo</translation>
    </message>
    <message>
        <source>due: value rose by more than 20000.00 since last filed</source>
        <translation>obligatorio: el valor subió más de 20.000,00 desde la última declaración</translation>
    </message>
    <message>
        <source>due: coins reported before were disposed of</source>
        <translation>obligatorio: se transmitieron monedas declaradas antes</translation>
    </message>
    <message>
        <source>not due: no rise above 20000.00 since last filed</source>
        <translation>no obligatorio: sin subida de más de 20.000,00 desde la última declaración</translation>
    </message>
    <message>
        <source>The wallet &quot;%1&quot; (%2) holds %3 by its recorded movements but %4 in the per-wallet results at the end of the year; the holdings and the Modelo 721 use %3. Look for a movement the per-wallet results could not book, such as coins arriving from a key that is not registered or a sale larger than held.</source>
        <translation>La cartera &quot;%1&quot; (%2) tiene %3 según sus movimientos registrados pero %4 en los resultados por cartera al final del ejercicio; las tenencias y el Modelo 721 usan %3. Busque un movimiento que los resultados por cartera no pudieran registrar, como monedas que llegan desde una clave no registrada o una venta mayor que lo que se tenía.</translation>
    </message>
    <message>
        <source>F: money</source>
        <translation>F: moneda de curso legal</translation>
    </message>
    <message>
        <source>N: another virtual currency</source>
        <translation>N: otra moneda virtual</translation>
    </message>
    <message>
        <source>B: goods or services</source>
        <translation>B: bienes o servicios</translation>
    </message>
    <message>
        <source>network fee</source>
        <translation>tarifa de red</translation>
    </message>
    <message>
        <source>swap</source>
        <translation>permuta</translation>
    </message>
    <message>
        <source>payment</source>
        <translation>pago</translation>
    </message>
    <message>
        <source>sale</source>
        <translation>venta</translation>
    </message>
</context>
<context>
    <name>TfAbout</name>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Show at start</source>
        <translation>Mostrar al iniciar</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Acerca de...</translation>
    </message>
    <message>
        <source>An open source application made to make the income tax return easier
where it concerns holding cryptocurrencies, before the Spanish tax office.</source>
        <translation>Es una aplicación de código abierto creada para facilitar la declaración de  la  renta  
en  lo  relativo  a la posesión de  crypto-divisas  frente  al fisco Español.</translation>
    </message>
    <message>
        <source>While this software is entirely free to use, the developer will be forever
grateful for any voluntary donation that helps to fill the fridge, with food
that will be used to recharge energy and to go on improving the
application.</source>
        <translation>Si bien el uso de este software es totalmente gratuito, el desarrollador le agradecerá  
eternamente   cualquier   donación  voluntaria  que  le  ayude  a  llenar  la  nevera,
alimentos  que  se usarán para  recargar energía  y poder continuar  mejorando la 
aplicación.</translation>
    </message>
    <message>
        <source>Donation accounts:</source>
        <translation>Cuentas de donativos:</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>(address not configured)</source>
        <translation>(dirección no configurada)</translation>
    </message>
</context>
<context>
    <name>TfImportExchange</name>
    <message>
        <source>Import from an exchange</source>
        <translation>Importar de un exchange</translation>
    </message>
    <message>
        <source>Choose files…</source>
        <translation>Elegir archivos…</translation>
    </message>
    <message>
        <source>Read as</source>
        <translation>Leer como</translation>
    </message>
    <message>
        <source>Where did it come from?</source>
        <translation>¿De dónde procede?</translation>
    </message>
    <message>
        <source>Where each coin is kept</source>
        <translation>Dónde se guarda cada moneda</translation>
    </message>
    <message>
        <source>Import 0 movements</source>
        <translation>Importar 0 movimientos</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Choose the history files of your exchanges</source>
        <translation>Elija los archivos de historial de sus exchanges</translation>
    </message>
    <message>
        <source>CSV files (*.csv *.txt);;All files (*)</source>
        <translation>Archivos CSV (*.csv *.txt);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>The %1 deposited at %2 on %3 (%4, line %5).</source>
        <translation>Los %1 depositados en %2 el %3 (%4, línea %5).</translation>
    </message>
    <message>
        <source>Bought elsewhere, cost not known</source>
        <translation>Compradas en otro sitio, coste desconocido</translation>
    </message>
    <message>
        <source>Bought elsewhere…</source>
        <translation>Compradas en otro sitio…</translation>
    </message>
    <message>
        <source>From my wallet…</source>
        <translation>Desde mi cartera…</translation>
    </message>
    <message>
        <source>Received as income (savings base)</source>
        <translation>Recibidas como ingreso (base imponible del ahorro)</translation>
    </message>
    <message>
        <source>Received as income (general base)</source>
        <translation>Recibidas como ingreso (base imponible general)</translation>
    </message>
    <message>
        <source>Leave it out</source>
        <translation>Dejarlas fuera</translation>
    </message>
    <message>
        <source>The coins were</source>
        <translation>Las monedas fueron</translation>
    </message>
    <message>
        <source>Bought on</source>
        <translation>Compradas el</translation>
    </message>
    <message>
        <source>Cost (%1)</source>
        <translation>Coste (%1)</translation>
    </message>
    <message>
        <source>From the wallet</source>
        <translation>Desde la cartera</translation>
    </message>
    <message>
        <source>The cost &quot;%1&quot; is not an amount of money.</source>
        <translation>El coste &quot;%1&quot; no es un importe de dinero.</translation>
    </message>
    <message>
        <source>the format its header shows</source>
        <translation>el formato que indica su cabecera</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Filas</translation>
    </message>
    <message>
        <source>Coin</source>
        <translation>Moneda</translation>
    </message>
    <message>
        <source>Exchange</source>
        <translation>Exchange</translation>
    </message>
    <message>
        <source>Kept in</source>
        <translation>Guardada en</translation>
    </message>
    <message>
        <source>Import %1 movements</source>
        <translation>Importar %1 movimientos</translation>
    </message>
    <message>
        <source>1 deposit from outside is counted as bought at cost 0: choose where it came from</source>
        <translation>1 depósito de fuera cuenta como comprado a coste 0: elija de dónde procede</translation>
    </message>
    <message>
        <source>%1 deposits from outside are counted as bought at cost 0: choose where they came from</source>
        <translation>%1 depósitos de fuera cuentan como comprados a coste 0: elija de dónde proceden</translation>
    </message>
    <message>
        <source>%1 rows: %2 new, %3 already imported, %4 skipped, %5 need a price; %6 movements.</source>
        <translation>%1 filas: %2 nuevas, %3 ya importadas, %4 omitidas, %5 necesitan un precio; %6 movimientos.</translation>
    </message>
    <message>
        <source>Wallets to register: %1.</source>
        <translation>Carteras por registrar: %1.</translation>
    </message>
    <message>
        <source>Coins to add to the catalog: %1.</source>
        <translation>Monedas por añadir al catálogo: %1.</translation>
    </message>
    <message>
        <source>A trade that needs a price waits until you type its money value in the last column.</source>
        <translation>Una operación que necesita un precio queda a la espera hasta que escriba su valor en dinero en la última columna.</translation>
    </message>
    <message>
        <source>Imported so far: %1 movements.</source>
        <translation>Importados hasta ahora: %1 movimientos.</translation>
    </message>
    <message>
        <source>%1 (a new wallet)</source>
        <translation>%1 (una cartera nueva)</translation>
    </message>
    <message>
        <source>These coins are not in the catalog: %1.

Add them to the catalog and import?</source>
        <translation>Estas monedas no están en el catálogo: %1.

¿Añadirlas al catálogo e importar?</translation>
    </message>
    <message>
        <source>yyyy-MM-dd hh:mm:ss</source>
        <translation>dd/MM/yyyy HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>TfJournal</name>
    <message>
        <source>Changes</source>
        <translation>Cambios</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>kind or description, for example &quot;remove&quot; or &quot;wallet&quot;</source>
        <translation>tipo o descripción, por ejemplo &quot;eliminar&quot; o &quot;cartera&quot;</translation>
    </message>
    <message>
        <source>Undo up to here</source>
        <translation>Deshacer hasta aquí</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>movement</source>
        <translation>movimiento</translation>
    </message>
    <message>
        <source>coin</source>
        <translation>moneda</translation>
    </message>
    <message>
        <source>wallet</source>
        <translation>cartera</translation>
    </message>
    <message>
        <source>import</source>
        <translation>importación</translation>
    </message>
    <message>
        <source>exchange import</source>
        <translation>importación de exchange</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>vaciado</translation>
    </message>
    <message>
        <source>tax settings</source>
        <translation>configuración fiscal</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>restauración</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambio</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>undone</source>
        <translation>deshecho</translation>
    </message>
    <message>
        <source>Undo this change and every one after it</source>
        <translation>Deshacer este cambio y todos los posteriores</translation>
    </message>
    <message>
        <source>Choose a change that is in effect</source>
        <translation>Elija un cambio que esté en vigor</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>Rehacer: %1</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>Nada que rehacer</translation>
    </message>
    <message>
        <source>%1 changes, %2 undone</source>
        <translation>%1 cambios, %2 deshechos</translation>
    </message>
    <message>
        <source>yyyy-MM-dd HH:mm:ss</source>
        <translation>dd/MM/yyyy HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>TfMovementsManager</name>
    <message>
        <source>Movements</source>
        <translation>Movimientos</translation>
    </message>
    <message>
        <source>Buy cryptos</source>
        <translation>Comprar</translation>
    </message>
    <message>
        <source>Transfer Cryptos</source>
        <translation>Transferir</translation>
    </message>
    <message>
        <source>Shell cryptos</source>
        <translation>Vender</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Ingreso</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>Pago</translation>
    </message>
</context>
<context>
    <name>TfReports</name>
    <message>
        <source>Report</source>
        <translation>Informe</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Hasta</translation>
    </message>
    <message>
        <source>Acounts &amp; balances</source>
        <translation>Carteras y saldos</translation>
    </message>
    <message>
        <source>Detailed moves</source>
        <translation>Movimientos detallados</translation>
    </message>
    <message>
        <source>Show acounts with balance = 0</source>
        <translation>Mostrar carteras con saldo = 0</translation>
    </message>
    <message>
        <source>Buy / Shell and profits</source>
        <translation>Compras / ventas y beneficios</translation>
    </message>
    <message>
        <source>Taxes to pay</source>
        <translation>Impuestos a pagar</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>The report was written to &quot;%1&quot;, but the browser could not open it: %2</source>
        <translation>El informe se escribió en &quot;%1&quot;, pero el navegador no pudo abrirlo: %2</translation>
    </message>
    <message>
        <source>xdg-open ended with code %1.</source>
        <translation>xdg-open terminó con el código %1.</translation>
    </message>
    <message>
        <source>xdg-open could not be started.</source>
        <translation>No se pudo iniciar xdg-open.</translation>
    </message>
    <message>
        <source>The report was written to &quot;%1&quot;, but no program could be started to open it.</source>
        <translation>El informe se escribió en &quot;%1&quot;, pero no se pudo iniciar ningún programa para abrirlo.</translation>
    </message>
    <message>
        <source>Written to %1</source>
        <translation>Escrito en %1</translation>
    </message>
</context>
<context>
    <name>TfSettings</name>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Export Data</source>
        <translation>Exportar datos</translation>
    </message>
    <message>
        <source>Import data</source>
        <translation>Importar datos</translation>
    </message>
    <message>
        <source>Clear database</source>
        <translation>Vaciar datos</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Idioma:</translation>
    </message>
    <message>
        <source>The change takes effect at the next start.</source>
        <translation>El cambio se aplicará en el próximo inicio.</translation>
    </message>
    <message>
        <source>%1, %2 and %3</source>
        <comment>the counts of coins, wallets and movements</comment>
        <translation>%1, %2 y %3</translation>
    </message>
    <message>
        <source>%1 coin</source>
        <translation>%1 moneda</translation>
    </message>
    <message>
        <source>%1 coins</source>
        <translation>%1 monedas</translation>
    </message>
    <message>
        <source>%1 wallet</source>
        <translation>%1 cartera</translation>
    </message>
    <message>
        <source>%1 wallets</source>
        <translation>%1 carteras</translation>
    </message>
    <message>
        <source>%1 movement</source>
        <translation>%1 movimiento</translation>
    </message>
    <message>
        <source>%1 movements</source>
        <translation>%1 movimientos</translation>
    </message>
    <message>
        <source>%1, %2 and %3 in %4</source>
        <comment>the three export files and their folder</comment>
        <translation>%1, %2 y %3 en %4</translation>
    </message>
    <message>
        <source>Import from
an exchange</source>
        <translation>Importar de
un exchange</translation>
    </message>
    <message>
        <source>Import from an exchange</source>
        <translation>Importar de un exchange</translation>
    </message>
    <message>
        <source>Restore
backup...</source>
        <translation>Restaurar
copia...</translation>
    </message>
    <message>
        <source>Restore backup... (the copies made before a clear or an import, and once a day)</source>
        <translation>Restaurar copia de seguridad... (las copias hechas antes de vaciar los datos o de importar, y una vez al día)</translation>
    </message>
    <message>
        <source>The system&apos;s</source>
        <translation>El del sistema</translation>
    </message>
    <message>
        <source>Exported %1 to %2.</source>
        <translation>Se han exportado %1 a %2.</translation>
    </message>
    <message>
        <source>Import data replaces the %1 stored now with the content of %2.

Import the files?</source>
        <translation>Importar datos sustituye lo guardado ahora (%1) por el contenido de %2.

¿Importar los archivos?</translation>
    </message>
    <message>
        <source>Imported %1 from %2.</source>
        <translation>Se han importado %1 de %2.</translation>
    </message>
    <message>
        <source>Clear database removes the %1 stored; the catalog of coins stays empty. A backup is made first, and Undo in the main window (Ctrl+Z) brings everything back.

Clear the database?</source>
        <translation>Vaciar datos elimina todo lo guardado (%1); el catálogo de monedas queda vacío. Antes se hace una copia de seguridad, y Deshacer en la ventana principal (Ctrl+Z) lo recupera todo.

¿Vaciar la base de datos?</translation>
    </message>
    <message>
        <source>Restore backup</source>
        <translation>Restaurar copia de seguridad</translation>
    </message>
    <message>
        <source>Tallvex databases (*.sql3)</source>
        <translation>Bases de datos de Tallvex (*.sql3)</translation>
    </message>
    <message>
        <source>Restore backup replaces the %1 stored now with those of &quot;%2&quot;. The current state is kept in a backup first, and Undo brings it back.

Restore the backup?</source>
        <translation>Restaurar copia de seguridad sustituye lo guardado ahora (%1) por el contenido de &quot;%2&quot;. Antes se guarda el estado actual en una copia de seguridad, y Deshacer lo recupera.

¿Restaurar la copia de seguridad?</translation>
    </message>
    <message>
        <source>Restored %1 from &quot;%2&quot;.</source>
        <translation>Se han restaurado %1 de &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>TfTaxes</name>
    <message>
        <source>Taxes (Spain)</source>
        <translation>Impuestos (España)</translation>
    </message>
    <message>
        <source>An estimate to prepare your income tax return (IRPF, common territory) — not a tax return. Check every figure before you file.</source>
        <translation>Una estimación para preparar su declaración del IRPF (territorio común) — no es una declaración. Compruebe cada cifra antes de presentarla.</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Ejercicio</translation>
    </message>
    <message>
        <source>Lots</source>
        <translation>Lotes</translation>
    </message>
    <message>
        <source>Global FIFO per coin — the tax agency&apos;s criterion</source>
        <translation>FIFO global por moneda — el criterio de la Agencia Tributaria</translation>
    </message>
    <message>
        <source>FIFO per wallet — the Basque court&apos;s criterion</source>
        <translation>FIFO por cartera — el criterio del tribunal vasco</translation>
    </message>
    <message>
        <source>Network fees</source>
        <translation>Tarifas de red</translation>
    </message>
    <message>
        <source>leave the books at their cost</source>
        <translation>salen de los libros a su coste</translation>
    </message>
    <message>
        <source>are disposals at the coin&apos;s last price</source>
        <translation>son transmisiones al último precio de la moneda</translation>
    </message>
    <message>
        <source>Copy as TSV</source>
        <translation>Copiar como TSV</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Guardar como PDF</translation>
    </message>
    <message>
        <source>Your amounts for the year:</source>
        <translation>Sus importes del ejercicio:</translation>
    </message>
    <message>
        <source>other gains and losses from transmissions</source>
        <translation>otras ganancias y pérdidas</translation>
    </message>
    <message>
        <source>net capital income</source>
        <translation>rend. netos del capital mobiliario</translation>
    </message>
    <message>
        <source>losses of this year still pending from before your records</source>
        <translation>pérdidas pendientes previas a sus registros</translation>
    </message>
    <message>
        <source>For the return</source>
        <translation>Para la declaración</translation>
    </message>
    <message>
        <source>Modelo 100, section F2: one entry per coin and type of consideration, as Renta Web asks for them</source>
        <translation>Modelo 100, apartado F2: una entrada por moneda y tipo de contraprestación, como las pide Renta Web</translation>
    </message>
    <message>
        <source>Per coin, all types of consideration together</source>
        <translation>Por moneda, todos los tipos de contraprestación juntos</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Estimated tax on the savings base — estimate, not a tax return</source>
        <translation>Cuota estimada sobre la base imponible del ahorro — estimación, no una declaración</translation>
    </message>
    <message>
        <source>Pending for later years</source>
        <translation>Pendiente para ejercicios siguientes</translation>
    </message>
    <message>
        <source>Sales of the year</source>
        <translation>Transmisiones</translation>
    </message>
    <message>
        <source>Difference = gain here − per-wallet profit = lots (the per-wallet book value taken − the prices of the lots taken here) − purchase commissions − sale commission.</source>
        <translation>Diferencia = ganancia aquí − beneficio por cartera = lotes (el valor contable por cartera tomado − los precios de los lotes tomados aquí) − comisiones de compra − comisión de venta.</translation>
    </message>
    <message>
        <source>Income in coins</source>
        <translation>Ingresos en monedas</translation>
    </message>
    <message>
        <source>Coins received as income: staking, lending and interest are capital income (savings base); airdrops, forks and rewards for learning or referrals go to the general base. Each is a lot at its value.</source>
        <translation>Monedas recibidas como ingreso: el staking, los préstamos y los intereses son rendimientos del capital mobiliario (base imponible del ahorro); los airdrops, los forks y las recompensas por aprender o por referidos van a la base imponible general. Cada uno es un lote a su valor.</translation>
    </message>
    <message>
        <source>Units that left or entered</source>
        <translation>Entradas y salidas</translation>
    </message>
    <message>
        <source>Holdings and Modelo 721</source>
        <translation>Tenencias y Modelo 721</translation>
    </message>
    <message>
        <source>Wallets on 31 December. Choose the custodian of each wallet whose coins a third party keeps abroad (the custodians are listed on the next tab).</source>
        <translation>Carteras a 31 de diciembre. Elija el custodio de cada cartera cuyas monedas guarda un tercero en el extranjero (los custodios se enumeran en la pestaña siguiente).</translation>
    </message>
    <message>
        <source>Price of one unit on 31 December (double-click to enter it)</source>
        <translation>Precio de una unidad a 31 de diciembre (doble clic para introducirlo)</translation>
    </message>
    <message>
        <source>Modelo 721: per custodian and coin</source>
        <translation>Modelo 721: por custodio y moneda</translation>
    </message>
    <message>
        <source>The tax view&apos;s own lots at the end of the year</source>
        <translation>Los lotes propios de la vista fiscal al final del ejercicio</translation>
    </message>
    <message>
        <source>Custodians and filings</source>
        <translation>Custodios y declaraciones</translation>
    </message>
    <message>
        <source>Custodians abroad, as the Modelo 721 names them (double-click a cell to change it)</source>
        <translation>Custodios en el extranjero, como los identifica el Modelo 721 (doble clic en una celda para cambiarla)</translation>
    </message>
    <message>
        <source>Add custodian</source>
        <translation>Añadir custodio</translation>
    </message>
    <message>
        <source>Remove custodian</source>
        <translation>Eliminar custodio</translation>
    </message>
    <message>
        <source>Modelo 721 filed: the year and the value declared</source>
        <translation>Modelos 721 presentados: el ejercicio y el valor declarado</translation>
    </message>
    <message>
        <source>Add filing</source>
        <translation>Añadir declaración</translation>
    </message>
    <message>
        <source>Remove filing</source>
        <translation>Eliminar declaración</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Avisos</translation>
    </message>
    <message>
        <source>Double-click a warning to open its movement.</source>
        <translation>Haga doble clic en un aviso para abrir su movimiento.</translation>
    </message>
    <message>
        <source>Gains and losses per year</source>
        <translation>Ganancias y pérdidas por año</translation>
    </message>
    <message>
        <source>Save the tax view as PDF</source>
        <translation>Guardar la vista fiscal como PDF</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Documentos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Amounts in%1. </source>
        <translation>Importes en%1. </translation>
    </message>
    <message>
        <source>0.00</source>
        <translation>0,00</translation>
    </message>
    <message>
        <source>Gains (or, negative, losses) from other transmissions of the year: shares, funds, property...</source>
        <translation>Ganancias (o, en negativo, pérdidas) de otras transmisiones del ejercicio: acciones, fondos, inmuebles...</translation>
    </message>
    <message>
        <source>Net income from movable capital of the year: interest, dividends... (negative when it is)</source>
        <translation>Rendimientos netos del capital mobiliario del ejercicio: intereses, dividendos... (en negativo cuando lo sean)</translation>
    </message>
    <message>
        <source>A loss of this year that your records do not hold and that is still pending: it is offset from the next year on, for four years</source>
        <translation>Una pérdida de este ejercicio que sus registros no contienen y que sigue pendiente: se compensa a partir del ejercicio siguiente, durante cuatro años</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mov.</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Clase</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Coin</source>
        <translation>Moneda</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Unidades</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Adquisición</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmisión</translation>
    </message>
    <message>
        <source>Gain / loss</source>
        <translation>Ganancia /
pérdida</translation>
    </message>
    <message>
        <source>Per-wallet
profit</source>
        <translation>Beneficio
por cartera</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>= lots</source>
        <translation>= lotes</translation>
    </message>
    <message>
        <source>+ buy
fees</source>
        <translation>+ comis.
compra</translation>
    </message>
    <message>
        <source>+ sale
fee</source>
        <translation>+ comis.
venta</translation>
    </message>
    <message>
        <source>Acquired on</source>
        <translation>Adquirido
el</translation>
    </message>
    <message>
        <source>Buy
fees</source>
        <translation>Comis.
compra</translation>
    </message>
    <message>
        <source>Sale
fee</source>
        <translation>Comis.
venta</translation>
    </message>
    <message>
        <source>%1
%2 units had no lot: they count at cost 0</source>
        <translation>%1
%2 unidades no tenían lote: cuentan a coste 0</translation>
    </message>
    <message>
        <source>entered</source>
        <translation>entrada</translation>
    </message>
    <message>
        <source>left</source>
        <translation>salida</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Cost</source>
        <translation>Coste</translation>
    </message>
    <message>
        <source>At cost 0</source>
        <translation>A coste 0</translation>
    </message>
    <message>
        <source>Why</source>
        <translation>Motivo</translation>
    </message>
    <message>
        <source>no price</source>
        <translation>sin precio</translation>
    </message>
    <message>
        <source>Custodial abroad</source>
        <translation>Custodiada
en el extranjero</translation>
    </message>
    <message>
        <source>Custodian</source>
        <translation>Custodio</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Units on 31 December</source>
        <translation>Unidades a 31 de diciembre</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>(none named)</source>
        <translation>(ninguno indicado)</translation>
    </message>
    <message>
        <source>The per-wallet results hold %1: see the warnings.</source>
        <translation>Los resultados por cartera tienen %1: vea los avisos.</translation>
    </message>
    <message>
        <source>Price on 31 December</source>
        <translation>Precio a 31 de diciembre</translation>
    </message>
    <message>
        <source>Acquisition value</source>
        <translation>Valor de adquisición</translation>
    </message>
    <message>
        <source>Units off the books</source>
        <translation>Unidades fuera
de los libros</translation>
    </message>
    <message>
        <source>Tax id</source>
        <translation>NIF</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Value declared</source>
        <translation>Valor declarado</translation>
    </message>
    <message>
        <source>the year</source>
        <translation>el ejercicio</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>What happened</source>
        <translation>Qué ocurrió</translation>
    </message>
    <message>
        <source>Warnings (%1)</source>
        <translation>Avisos (%1)</translation>
    </message>
    <message>
        <source>Gain or loss</source>
        <translation>Ganancia o pérdida</translation>
    </message>
    <message>
        <source>losses</source>
        <translation>pérdidas</translation>
    </message>
    <message>
        <source>negative income</source>
        <translation>rendimientos negativos</translation>
    </message>
    <message>
        <source>Of</source>
        <translation>De</translation>
    </message>
    <message>
        <source>Still pending</source>
        <translation>Aún pendiente</translation>
    </message>
    <message>
        <source>Usable until</source>
        <translation>Utilizable hasta</translation>
    </message>
    <message>
        <source>Consideration</source>
        <translation>Contraprestación</translation>
    </message>
    <message>
        <source>Disposals</source>
        <translation>Transmisiones</translation>
    </message>
    <message>
        <source>Transmission value</source>
        <translation>Valor de transmisión</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Income in coins (%1)</source>
        <translation>Ingresos en monedas (%1)</translation>
    </message>
    <message>
        <source>The chart shows when your records have disposals in more than one year.</source>
        <translation>El gráfico aparece cuando sus registros tienen transmisiones en más de un año.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an amount of money.</source>
        <translation>&quot;%1&quot; no es un importe.</translation>
    </message>
    <message>
        <source>The tax view of %1 is saved in &quot;%2&quot;.</source>
        <translation>La vista fiscal de %1 se ha guardado en &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>There is a custodian named &quot;%1&quot; already.</source>
        <translation>Ya hay un custodio llamado &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>New custodian</source>
        <translation>Nuevo custodio</translation>
    </message>
    <message>
        <source>New custodian %1</source>
        <translation>Nuevo custodio %1</translation>
    </message>
    <message>
        <source>Remove the custodian &quot;%1&quot;?</source>
        <translation>¿Eliminar el custodio &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Remove the custodian &quot;%1&quot;? The wallets that name it (%2) stay marked custodial abroad, with no custodian named.</source>
        <translation>¿Eliminar el custodio &quot;%1&quot;? Las carteras que lo indican (%2) siguen marcadas como custodiadas en el extranjero, sin custodio indicado.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a year.</source>
        <translation>&quot;%1&quot; no es un año.</translation>
    </message>
    <message>
        <source>A filing for %1 is listed already.</source>
        <translation>Ya figura una declaración de %1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a price.</source>
        <translation>&quot;%1&quot; no es un precio.</translation>
    </message>
</context>
<context>
    <name>TfValueChart</name>
    <message>
        <source>Value over time</source>
        <translation>Valor en el tiempo</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>All wallets</source>
        <translation>Todas las carteras</translation>
    </message>
    <message>
        <source>Market value</source>
        <translation>Valor de mercado</translation>
    </message>
    <message>
        <source>Market value (stored price)</source>
        <translation>Valor de mercado (precio guardado)</translation>
    </message>
    <message>
        <source>Book value</source>
        <translation>Valor contable</translation>
    </message>
    <message>
        <source>Value in%1</source>
        <translation>Valor en%1</translation>
    </message>
    <message>
        <source>No history yet</source>
        <translation>Aún no hay historial</translation>
    </message>
    <message>
        <source>Fetching daily closes...</source>
        <translation>Obteniendo los cierres diarios...</translation>
    </message>
    <message>
        <source>No daily closes: valued at the stored price of %1</source>
        <translation>Sin cierres diarios: valorado al precio guardado de %1</translation>
    </message>
    <message>
        <source>%1 days without market data</source>
        <translation>%1 días sin datos de mercado</translation>
    </message>
</context>
<context>
    <name>Tfbuycrypto</name>
    <message>
        <source>Buy crypto movement</source>
        <translation>Compra de criptomonedas</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation>Concepto (opcional)</translation>
    </message>
    <message>
        <source>CEFI Import, without commission</source>
        <translation>Importe, sin comisión</translation>
    </message>
    <message>
        <source>Comision, paid on top</source>
        <translation>Comisión, pagada aparte</translation>
    </message>
    <message>
        <source>Transaction fee</source>
        <translation>Tarifa de red</translation>
    </message>
    <message>
        <source>Cryptos earned</source>
        <translation>Monedas obtenidas</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Total paid: %1</source>
        <translation>Total pagado: %1</translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation>0,00000</translation>
    </message>
</context>
<context>
    <name>Tfcryptomanager</name>
    <message>
        <source>Crypto manager</source>
        <translation>Gestor de criptomonedas</translation>
    </message>
    <message>
        <source>Add Crypto</source>
        <translation>Añadir moneda</translation>
    </message>
    <message>
        <source>Remove Crypto</source>
        <translation>Eliminar moneda</translation>
    </message>
    <message>
        <source>Prices</source>
        <translation>Precios</translation>
    </message>
    <message>
        <source>Market prices of this coin</source>
        <translation>Precios de mercado de esta moneda</translation>
    </message>
</context>
<context>
    <name>Tfincomecrypto</name>
    <message>
        <source>Income</source>
        <translation>Ingreso</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Staking, lending and interest are savings income; airdrop and other, general income.</source>
        <translation>Staking, préstamos e intereses: base del ahorro; airdrops y otros: base general.</translation>
    </message>
    <message>
        <source>Coins received</source>
        <translation>Monedas recibidas</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation>Concepto (opcional)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Staking</source>
        <translation>Staking</translation>
    </message>
    <message>
        <source>Lending</source>
        <translation>Préstamo</translation>
    </message>
    <message>
        <source>Interest</source>
        <translation>Intereses</translation>
    </message>
    <message>
        <source>Airdrop</source>
        <translation>Airdrop</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message>
        <source>Staking, lending and interest are savings income; airdrops and other rewards are general income.</source>
        <translation>El staking, los préstamos y los intereses tributan en la base imponible del ahorro; los airdrops y otras recompensas, en la base imponible general.</translation>
    </message>
    <message>
        <source>No stored price for that day: type the value.</source>
        <translation>No hay precio guardado para ese día: escriba el valor.</translation>
    </message>
    <message>
        <source>Value at the stored close of that day: 1 %1 = %2</source>
        <translation>Valor al cierre guardado de ese día: 1 %1 = %2</translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation>0,00000</translation>
    </message>
</context>
<context>
    <name>TfnewWallet</name>
    <message>
        <source>New Wallet</source>
        <translation>Nueva cartera</translation>
    </message>
    <message>
        <source>Wallet Coin</source>
        <translation>Moneda de la cartera</translation>
    </message>
    <message>
        <source>Public key</source>
        <translation>Clave pública</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Edit Wallet</source>
        <translation>Editar cartera</translation>
    </message>
    <message>
        <source>Choose the wallet&apos;s coin.</source>
        <translation>Elija la moneda de la cartera.</translation>
    </message>
    <message>
        <source>Type the wallet&apos;s public key.</source>
        <translation>Escriba la clave pública de la cartera.</translation>
    </message>
    <message>
        <source>Type a name for the wallet.</source>
        <translation>Escriba un nombre para la cartera.</translation>
    </message>
    <message>
        <source>a coin no longer in the catalog</source>
        <translation>una moneda que ya no está en el catálogo</translation>
    </message>
    <message>
        <source>The wallet &quot;%1&quot; has 1 movement. Changing its coin from %2 to %3 books it in %3: its lots and history are recomputed in the new coin.

Change the coin?</source>
        <translation>La cartera &quot;%1&quot; tiene 1 movimiento. Al cambiar su moneda de %2 a %3, se anota en %3: sus lotes y su historial se recalculan en la nueva moneda.

¿Cambiar la moneda?</translation>
    </message>
    <message>
        <source>The wallet &quot;%1&quot; has %2 movements. Changing its coin from %3 to %4 books them in %4: their lots and history are recomputed in the new coin.

Change the coin?</source>
        <translation>La cartera &quot;%1&quot; tiene %2 movimientos. Al cambiar su moneda de %3 a %4, se anotan en %4: sus lotes y su historial se recalculan en la nueva moneda.

¿Cambiar la moneda?</translation>
    </message>
</context>
<context>
    <name>Tfnewcrypto</name>
    <message>
        <source>Add new crypto</source>
        <translation>Añadir nueva criptomoneda</translation>
    </message>
    <message>
        <source>Full crypto name</source>
        <translation>Nombre completo de la criptomoneda</translation>
    </message>
    <message>
        <source>Short name</source>
        <translation>Nombre corto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
</context>
<context>
    <name>Tfpaymentcrypto</name>
    <message>
        <source>Payment</source>
        <translation>Pago</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Cartera</translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Coins paid</source>
        <translation>Monedas pagadas</translation>
    </message>
    <message>
        <source>Value received</source>
        <translation>Valor recibido</translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation>Concepto (opcional)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>The market value of the goods or services received.</source>
        <translation>El valor de mercado de los bienes o servicios recibidos.</translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation>0,00000</translation>
    </message>
</context>
<context>
    <name>Tfshellcryptos</name>
    <message>
        <source>Shell cryptos</source>
        <translation>Venta de criptomonedas</translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Origin wallet</source>
        <translation>Cartera de origen</translation>
    </message>
    <message>
        <source>Sold cryptos</source>
        <translation>Monedas vendidas</translation>
    </message>
    <message>
        <source>Paid comision, taken off</source>
        <translation>Comisión pagada, descontada</translation>
    </message>
    <message>
        <source>Total import get, before commission</source>
        <translation>Importe total obtenido, antes de la comisión</translation>
    </message>
    <message>
        <source>Price:</source>
        <translation>Precio:</translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation>Concepto (opcional)</translation>
    </message>
    <message>
        <source>For another coin</source>
        <translation>Por otra moneda</translation>
    </message>
    <message>
        <source>Receiving wallet</source>
        <translation>Cartera receptora</translation>
    </message>
    <message>
        <source>Coins received</source>
        <translation>Monedas recibidas</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Value of the swap, before commission</source>
        <translation>Valor de la permuta, antes de la comisión</translation>
    </message>
    <message>
        <source>Price: 1 %1 = %2</source>
        <translation>Precio: 1 %1 = %2</translation>
    </message>
    <message>
        <source>Value after commission: %1</source>
        <translation>Valor tras la comisión: %1</translation>
    </message>
    <message>
        <source>Received after commission: %1</source>
        <translation>Recibido tras la comisión: %1</translation>
    </message>
    <message>
        <source>The purchase of the coins received was not found: only the coins given are edited.</source>
        <translation>No se encontró la compra de las monedas recibidas: solo se editan las monedas entregadas.</translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation>0,00000</translation>
    </message>
</context>
<context>
    <name>Tftransfercrytps</name>
    <message>
        <source>Transfer cryptos</source>
        <translation>Transferencia de criptomonedas</translation>
    </message>
    <message>
        <source>Origin wallet</source>
        <translation>Cartera de origen</translation>
    </message>
    <message>
        <source>Movement date/time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Destiny Wallet</source>
        <translation>Cartera de destino</translation>
    </message>
    <message>
        <source>Use another wallet</source>
        <translation>Usar otra cartera</translation>
    </message>
    <message>
        <source>Concept (Optional)</source>
        <translation>Concepto (opcional)</translation>
    </message>
    <message>
        <source>Transaction fee</source>
        <translation>Tarifa de red</translation>
    </message>
    <message>
        <source>Transfered cryptos</source>
        <translation>Monedas enviadas</translation>
    </message>
    <message>
        <source>Output cryptos</source>
        <translation>Monedas que salen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>0.00000</source>
        <translation>0,00000</translation>
    </message>
    <message>
        <source>0.00</source>
        <translation>0,00</translation>
    </message>
</context>
<context>
    <name>Tfwalletmanager</name>
    <message>
        <source>Wallet manager</source>
        <translation>Gestor de carteras</translation>
    </message>
    <message>
        <source>Add wallet</source>
        <translation>Añadir cartera</translation>
    </message>
    <message>
        <source>Edit wallet</source>
        <translation>Editar cartera</translation>
    </message>
    <message>
        <source>Remove wallet</source>
        <translation>Eliminar cartera</translation>
    </message>
    <message>
        <source>Wallet Id (Pub.Key)</source>
        <translation>Id. de cartera (clave pública)</translation>
    </message>
    <message>
        <source>Wallet Name</source>
        <translation>Nombre de la cartera</translation>
    </message>
    <message>
        <source>Coin</source>
        <translation>Moneda</translation>
    </message>
    <message>
        <source>Remove the wallet &quot;%1&quot; (%2)?

Its movements stay stored, but count for no wallet until a wallet with this key is added again.</source>
        <translation>¿Eliminar la cartera &quot;%1&quot; (%2)?

Sus movimientos siguen guardados, pero no cuentan en ninguna cartera hasta que se vuelva a añadir una cartera con esta clave.</translation>
    </message>
</context>
<context>
    <name>Tmainform</name>
    <message>
        <source>Wallets</source>
        <translation>Carteras</translation>
    </message>
    <message>
        <source>Cryptos</source>
        <translation>Monedas</translation>
    </message>
    <message>
        <source>Movements</source>
        <translation>Movimientos</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Informe</translation>
    </message>
    <message>
        <source>Filter by wallet name</source>
        <translation>Filtrar por nombre</translation>
    </message>
    <message>
        <source>Filter by public key</source>
        <translation>Filtrar por clave pública</translation>
    </message>
    <message>
        <source>Recomputing balances</source>
        <translation>Recalculando saldos</translation>
    </message>
    <message>
        <source>FIFO Values</source>
        <translation>Valores FIFO</translation>
    </message>
    <message>
        <source>Remove this movement</source>
        <translation>Eliminar este movimiento</translation>
    </message>
    <message>
        <source>Filter by key</source>
        <translation>Filtrar por clave</translation>
    </message>
    <message>
        <source>No wallets yet. Start with “Wallets” to register one (its public key and its coin), then enter what you bought, moved and sold with “Movements”; or bring in an exchange&apos;s history file with “Import”.</source>
        <translation>Aún no hay carteras. Empiece con “Carteras” para registrar una (su clave pública y su moneda); después anote lo que compró, movió y vendió con “Movimientos”, o traiga el archivo de historial de un exchange con “Importar”.</translation>
    </message>
    <message>
        <source>Refresh prices</source>
        <translation>Actualizar precios</translation>
    </message>
    <message>
        <source>Ask the market for the prices now (F5)</source>
        <translation>Pedir ahora los precios al mercado (F5)</translation>
    </message>
    <message>
        <source>Value over time</source>
        <translation>Evolución</translation>
    </message>
    <message>
        <source>Updating prices...</source>
        <translation>Actualizando precios...</translation>
    </message>
    <message>
        <source>Market prices are turned off (useMarketSync)</source>
        <translation>Los precios de mercado están desactivados (useMarketSync)</translation>
    </message>
    <message>
        <source>No coin takes market prices</source>
        <translation>Ninguna moneda toma precios de mercado</translation>
    </message>
    <message>
        <source>Prices updated %1</source>
        <translation>Precios actualizados a las %1</translation>
    </message>
    <message>
        <source>Prices updated %1; %2 not received</source>
        <translation>Precios actualizados a las %1; %2 sin recibir</translation>
    </message>
    <message>
        <source>Prices not updated: %1</source>
        <translation>Precios no actualizados: %1</translation>
    </message>
    <message>
        <source>Remove movement %1, &quot;%2&quot;?</source>
        <translation>¿Eliminar el movimiento %1, &quot;%2&quot;?</translation>
    </message>
    <message>
        <source>This line is part of a transfer: the whole transfer goes, its fee, the coins sent and the coins received.</source>
        <translation>Esta línea forma parte de una transferencia: se elimina la transferencia entera, su tarifa de red, las monedas enviadas y las recibidas.</translation>
    </message>
    <message>
        <source>Taxes</source>
        <translation>Impuestos</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Cambios</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Deshacer: %1</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>Nada que deshacer</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>Rehacer: %1</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>Nada que rehacer</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
</context>
<context>
    <name>tallvex</name>
    <message>
        <source>Keeps the books of one person&apos;s cryptocurrency holdings.</source>
        <translation>Lleva la contabilidad de las criptomonedas de una persona.</translation>
    </message>
    <message>
        <source>Work in &lt;dir&gt;, created when missing, instead of the current directory.</source>
        <translation>Trabajar en &lt;carpeta&gt;, que se crea si no existe, en lugar de la carpeta actual.</translation>
    </message>
    <message>
        <source>dir</source>
        <comment>the value of --data-dir, a folder</comment>
        <translation>carpeta</translation>
    </message>
    <message>
        <source>Work in the user&apos;s data folder, $XDG_DATA_HOME/Tallvex, as the menu entry does.</source>
        <translation>Trabajar en la carpeta de datos del usuario, $XDG_DATA_HOME/Tallvex, como hace la entrada del menú.</translation>
    </message>
    <message>
        <source>The interface&apos;s language, &lt;language&gt; &quot;es&quot; or &quot;en&quot;; without it the configured one, else the system&apos;s.</source>
        <translation>El idioma de la interfaz, &lt;idioma&gt; &quot;es&quot; o &quot;en&quot;; sin esta opción, el configurado y, si no, el del sistema.</translation>
    </message>
    <message>
        <source>language</source>
        <comment>the value of --lang</comment>
        <translation>idioma</translation>
    </message>
    <message>
        <source>--data-dir and --desktop cannot be given together</source>
        <translation>--data-dir y --desktop no pueden indicarse a la vez</translation>
    </message>
    <message>
        <source>--lang takes &quot;es&quot; or &quot;en&quot;</source>
        <translation>--lang admite &quot;es&quot; o &quot;en&quot;</translation>
    </message>
    <message>
        <source>Tallvex is already open on the data folder &quot;%1&quot; (process %2), but does not answer.</source>
        <translation>Tallvex ya está abierto en la carpeta de datos &quot;%1&quot; (proceso %2), pero no responde.</translation>
    </message>
    <message>
        <source>Cannot open the database &quot;%1&quot;: %2</source>
        <translation>No se puede abrir la base de datos &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>tallvex-cli</name>
    <message>
        <source>Usage: tallvex-cli [--db FILE] import-csv FILE... [--format NAME] [--wallet SYMBOL=KEY]...
                   [--deposits zero-cost|income|skip] [--from SYMBOL=KEY]...
                   [--price SYMBOL@YYYY-MM-DD=PRICE]... [--dry-run]
Reads the history files of exchanges, prints what each row becomes (tab-separated) and stores
the new rows&apos; movements in one transaction, then replays. Rows imported before add nothing.
  --format NAME        read every file as NAME instead of telling the format by its header:
                       kraken-ledgers, kraken-trades, binance-trades, binance-transactions,
                       coinbase, bitpanda, generic
  --wallet SYMBOL=KEY  keep the coin SYMBOL (or exchange:SYMBOL) in your registered wallet KEY
                       instead of the wallet &lt;exchange&gt;:&lt;SYMBOL&gt; the import registers
  --deposits HOW       what a deposit of coins that no withdrawal in the files explains becomes:
                       zero-cost (default: bought elsewhere for 0 when it arrived, into the
                       wallet outside:&lt;SYMBOL&gt;, then sent in; each one is listed), income
                       (staking-like income at the day&apos;s value) or skip
  --from SYMBOL=KEY    deposits of SYMBOL from outside came from your registered wallet KEY
  --price SYMBOL@YYYY-MM-DD=PRICE  the money price of one SYMBOL that day, for rewards and
                       swaps the file does not value and no stored close covers
  --dry-run            print the table and store nothing
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] import-csv ARCHIVO... [--format NOMBRE] [--wallet SÍMBOLO=CLAVE]...
                 [--deposits zero-cost|income|skip] [--from SÍMBOLO=CLAVE]...
                 [--price SÍMBOLO@AAAA-MM-DD=PRECIO]... [--dry-run]
Lee los archivos de historial de los exchanges, imprime en qué se convierte cada fila (separado
por tabuladores) y guarda los movimientos de las filas nuevas en una sola transacción; después
recalcula. Las filas importadas antes no añaden nada.
  --format NOMBRE         leer todos los archivos como NOMBRE en lugar de reconocer el formato
                          por su cabecera: kraken-ledgers, kraken-trades, binance-trades,
                          binance-transactions, coinbase, bitpanda, generic
  --wallet SÍMBOLO=CLAVE  guardar la moneda SÍMBOLO (o exchange:SÍMBOLO) en su cartera
                          registrada CLAVE en lugar de la cartera &lt;exchange&gt;:&lt;SÍMBOLO&gt; que
                          registra la importación
  --deposits CÓMO         en qué se convierte un depósito de monedas que ninguna retirada de
                          los archivos explica: zero-cost (por omisión: comprado en otro
                          sitio por 0 al llegar, en la cartera outside:&lt;SÍMBOLO&gt;, y después
                          enviado; se listan uno a uno), income (un ingreso como el de
                          staking, al valor del día) o skip (se omite)
  --from SÍMBOLO=CLAVE    los depósitos de SÍMBOLO desde fuera vinieron de su cartera
                          registrada CLAVE
  --price SÍMBOLO@AAAA-MM-DD=PRECIO  el precio en dinero de un SÍMBOLO ese día, para las
                          recompensas y permutas que el archivo no valora y que ningún
                          cierre guardado cubre
  --dry-run               imprimir la tabla y no guardar nada
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] undo [N]
Takes back the latest N changes (1 by default) and prints them.
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] undo [N]
Deshace los últimos N cambios (1 por omisión) y los imprime.
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] redo [N]
Brings back the N changes undone last (1 by default) and prints them.
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] redo [N]
Rehace los N últimos cambios deshechos (1 por omisión) y los imprime.
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] journal [--since YYYY-MM-DD]
Every change, from the day given on: id, time, kind, description, state (tab-separated).
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] journal [--since AAAA-MM-DD]
Todos los cambios, desde el día indicado: id, hora, tipo, descripción, estado (separados por
tabuladores).
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] restore FILE
Replaces the data by that of the backup FILE (the folder &quot;backups&quot; beside the database holds
them), after a backup of the current state; the restore is a change that undo takes back.
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] restore ARCHIVO
Sustituye los datos por los de la copia de seguridad ARCHIVO (la carpeta &quot;backups&quot; junto a la
base de datos las guarda), tras una copia de seguridad del estado actual; la restauración es un
cambio que undo deshace.
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--data-dir DIR] [--db FILE] COMMAND [ARGUMENTS]

Works on &quot;myfile.sql3&quot; in the current directory unless --db names another file.
With --data-dir the data folder DIR takes the current directory&apos;s place for the database
and the configuration; file names given on the line are still taken from the current
directory. &apos;tallvex-cli COMMAND --help&apos; tells what a command takes.

Commands:
  import PREFIX   replace coins, wallets and movements by PREFIX_cryp.exp,
                  PREFIX_wall.exp and PREFIX_movs.exp (all or nothing)
  export PREFIX   write the three export files
  recompute       replay every movement: lots, history and profits
  balances        one line per wallet: key, name, coin, balance, book value
                  (tab-separated, as the last replay left them)
  report          write the HTML report; &apos;tallvex-cli report --help&apos; for its options
  prices [--refresh]  each coin&apos;s euro and dollar price, their age and source;
                  --refresh asks the market-data service first
  tax             the Spanish tax view of a year (tab-separated); &apos;tallvex-cli tax --help&apos;
  add buy|sell|transfer|income|payment|swap OPTIONS  store a movement and print
                  its id; &apos;tallvex-cli add --help&apos; for the options
  add coin NAME SYMBOL  add a coin to the catalog and print its id (creates the
                  database when it is missing)
  add wallet KEY --name NAME --coin SYMBOL  register a wallet of a coin of the
                  catalog and print its key (creates the database when it is missing)
  remove ID       remove a movement (a transfer with its fee)
  import-csv FILE...  bring in the history files of exchanges (Kraken, Binance,
                  Coinbase, Bitpanda, generic); &apos;tallvex-cli import-csv --help&apos;
  undo [N]        take back the latest N changes (1 by default) and print them
  redo [N]        bring back the N changes undone last
  journal [--since YYYY-MM-DD]  every change: id, time, kind, description, state
                  (tab-separated)
  restore FILE    replace the data by a backup&apos;s (the folder &quot;backups&quot; beside the
                  database), after a backup of the current state

Options:
  --data-dir DIR  work in DIR, creating it when missing
  --db FILE       the database file
  --lang LANGUAGE the language of the help texts, es or en (else the system&apos;s)
  -h, --help      this text
  -v, --version   the version
</source>
        <translation>Uso: tallvex-cli [--data-dir CARPETA] [--db ARCHIVO] ORDEN [ARGUMENTOS]

Trabaja con &quot;myfile.sql3&quot; en la carpeta actual, salvo que --db indique otro archivo.
Con --data-dir, la carpeta de datos CARPETA ocupa el lugar de la carpeta actual para la base
de datos y la configuración; los nombres de archivo dados en la línea se siguen tomando de la
carpeta actual. &apos;tallvex-cli ORDEN --help&apos; indica lo que admite cada orden.

Órdenes:
  import PREFIJO  sustituir monedas, carteras y movimientos por PREFIJO_cryp.exp,
                  PREFIJO_wall.exp y PREFIJO_movs.exp (todo o nada)
  export PREFIJO  escribir los tres archivos de exportación
  recompute       recalcular todos los movimientos: lotes, historial y beneficios
  balances        una línea por cartera: clave, nombre, moneda, saldo, valor contable
                  (separados por tabuladores, como los dejó el último recálculo)
  report          escribir el informe HTML; &apos;tallvex-cli report --help&apos; para sus opciones
  prices [--refresh]  el precio en euros y en dólares de cada moneda, su antigüedad y su
                  origen; --refresh pregunta antes al servicio de datos de mercado
  tax             la vista fiscal española de un año (separada por tabuladores);
                  &apos;tallvex-cli tax --help&apos;
  add buy|sell|transfer|income|payment|swap OPCIONES  guardar un movimiento e imprimir
                  su id; &apos;tallvex-cli add --help&apos; para las opciones
  add coin NOMBRE SÍMBOLO  añadir una moneda al catálogo e imprimir su id (crea la
                  base de datos si no existe)
  add wallet CLAVE --name NOMBRE --coin SÍMBOLO  registrar una cartera de una moneda del
                  catálogo e imprimir su clave (crea la base de datos si no existe)
  remove ID       eliminar un movimiento (una transferencia con su tarifa de red)
  import-csv ARCHIVO...  importar los archivos de historial de los exchanges (Kraken,
                  Binance, Coinbase, Bitpanda, generic); &apos;tallvex-cli import-csv --help&apos;
  undo [N]        deshacer los últimos N cambios (1 por omisión) e imprimirlos
  redo [N]        rehacer los N últimos cambios deshechos
  journal [--since AAAA-MM-DD]  todos los cambios: id, hora, tipo, descripción, estado
                  (separados por tabuladores)
  restore ARCHIVO  sustituir los datos por los de una copia de seguridad (la carpeta
                  &quot;backups&quot; junto a la base de datos), tras una copia del estado actual

Opciones:
  --data-dir CARPETA  trabajar en CARPETA, creándola si no existe
  --db ARCHIVO    el archivo de la base de datos
  --lang IDIOMA   el idioma de los textos de ayuda, es o en (si no, el del sistema)
  -h, --help      este texto
  -v, --version   la versión
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] import PREFIX
Replaces coins, wallets and movements by PREFIX_cryp.exp, PREFIX_wall.exp and PREFIX_movs.exp
(all or nothing, after a backup of the database) and replays. Creates the database when it is
missing.
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] import PREFIJO
Sustituye monedas, carteras y movimientos por PREFIJO_cryp.exp, PREFIJO_wall.exp y
PREFIJO_movs.exp (todo o nada, tras una copia de seguridad de la base de datos) y recalcula.
Crea la base de datos si no existe.
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] export PREFIX
Writes the coins, wallets and movements to PREFIX_cryp.exp, PREFIX_wall.exp and PREFIX_movs.exp.
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] export PREFIJO
Escribe las monedas, carteras y movimientos en PREFIJO_cryp.exp, PREFIJO_wall.exp y
PREFIJO_movs.exp.
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] recompute
Replays every movement in date order: lots, history lines and profits.
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] recompute
Recalcula todos los movimientos por orden de fecha: lotes, líneas de historial y beneficios.
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] balances
One line per wallet: key, name, coin, balance, book value (tab-separated, as the last replay
left them).
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] balances
Una línea por cartera: clave, nombre, moneda, saldo, valor contable (separados por
tabuladores, como los dejó el último recálculo).
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] add buy --wallet KEY --date &quot;YYYY-MM-DD hh:mm:ss&quot; --coins N --money M
                                [--commission C] [--concept TEXT]
       tallvex-cli [--db FILE] add sell --wallet KEY --date ... --coins N --money M
                                [--commission C] [--concept TEXT]
       tallvex-cli [--db FILE] add transfer --from KEY --to KEY --date ... --coins N [--fee F]
                                [--concept TEXT]
       tallvex-cli [--db FILE] add income --wallet KEY --date ... --coins N [--value V]
                                [--kind staking|lending|interest|airdrop|other] [--concept TEXT]
       tallvex-cli [--db FILE] add payment --wallet KEY --date ... --coins N --value V
                                [--concept TEXT]
       tallvex-cli [--db FILE] add swap --from KEY --to KEY --date ... --coins N --received R
                                --value V [--commission C] [--concept TEXT]
Stores a purchase, a sale, a transfer, an income in coins, a payment with coins or a swap of
coins for coins with the checks of its window, replays what it changes and prints the new
movement&apos;s id (a swap: the ids of its sale and of its purchase, one per line). The date is
local time. Coins and fees are in the wallet&apos;s coin, money, values and commissions in money;
&quot;.&quot; or &quot;,&quot; is the decimal point.
  --wallet KEY   the registered wallet the coins enter (buy, income) or leave (sell, payment)
  --coins N      coins bought, sold, received, paid, given (swap), or that arrive (transfer)
  --money M      money for the coins, without the commission: paid (buy; the
                 commission is paid on top) or received (sell; it is taken off)
  --commission C the exchange&apos;s commission, in money
  --from KEY     the registered wallet the coins leave
  --to KEY       a registered wallet or any other key; for a swap, the wallet of the coin received
  --fee F        coins the origin pays on top of those sent
  --value V      what the coins were worth then: an income&apos;s coins (default: the stored close of
                 that day; without one the income is refused), what a payment bought, a swap
  --kind K       the kind of income: staking, lending and interest (default) count in the savings
                 base, airdrop and other in the general base
  --received R   coins a swap brings into the --to wallet

       tallvex-cli [--db FILE] add coin NAME SYMBOL
       tallvex-cli [--db FILE] add wallet KEY --name NAME --coin SYMBOL
Adds a coin to the catalog and prints its id, or registers the wallet of public key KEY and
prints the key, with the checks of their windows; the coin then takes market prices. Both
create the database when it is missing: a new one holds a catalog of well-known coins
(BTC, ETH, ...), so &apos;add wallet&apos; can start a book of one of them.
  --name NAME    the wallet&apos;s name
  --coin SYMBOL  the coin of the catalog the wallet holds, by its symbol (BTC)
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] add buy --wallet CLAVE --date &quot;AAAA-MM-DD hh:mm:ss&quot; --coins N --money M
                                 [--commission C] [--concept TEXTO]
     tallvex-cli [--db ARCHIVO] add sell --wallet CLAVE --date ... --coins N --money M
                                 [--commission C] [--concept TEXTO]
     tallvex-cli [--db ARCHIVO] add transfer --from CLAVE --to CLAVE --date ... --coins N [--fee F]
                                 [--concept TEXTO]
     tallvex-cli [--db ARCHIVO] add income --wallet CLAVE --date ... --coins N [--value V]
                                 [--kind staking|lending|interest|airdrop|other] [--concept TEXTO]
     tallvex-cli [--db ARCHIVO] add payment --wallet CLAVE --date ... --coins N --value V
                                 [--concept TEXTO]
     tallvex-cli [--db ARCHIVO] add swap --from CLAVE --to CLAVE --date ... --coins N --received R
                                 --value V [--commission C] [--concept TEXTO]
Guarda una compra, una venta, una transferencia, un ingreso en monedas, un pago con monedas o
una permuta de monedas por monedas con las comprobaciones de su ventana, recalcula lo que
cambia e imprime el id del nuevo movimiento (una permuta: los ids de su venta y de su compra,
uno por línea). La fecha es hora local. Las monedas y las tarifas de red van en la moneda de la
cartera; el importe, los valores y las comisiones, en dinero; &quot;.&quot; o &quot;,&quot; es el separador decimal.
  --wallet CLAVE  la cartera registrada en la que entran las monedas (buy, income) o de la que
                  salen (sell, payment)
  --coins N       monedas compradas, vendidas, recibidas, pagadas, entregadas (swap) o que
                  llegan (transfer)
  --money M       el importe de las monedas, sin la comisión: pagado (buy; la comisión se
                  paga aparte) o recibido (sell; se descuenta)
  --commission C  la comisión del exchange, en dinero
  --from CLAVE    la cartera registrada de la que salen las monedas
  --to CLAVE      una cartera registrada o cualquier otra clave; en una permuta, la cartera de
                  la moneda recibida
  --fee F         monedas que paga el origen además de las enviadas
  --value V       lo que valían las monedas entonces: las de un ingreso (por omisión: el
                  cierre guardado de ese día; sin él, el ingreso se rechaza), lo que compró un
                  pago, una permuta
  --kind K        el tipo de ingreso: staking, lending e interest (por omisión) cuentan en la
                  base imponible del ahorro; airdrop y other, en la base imponible general
  --received R    monedas que una permuta aporta a la cartera --to

     tallvex-cli [--db ARCHIVO] add coin NOMBRE SÍMBOLO
     tallvex-cli [--db ARCHIVO] add wallet CLAVE --name NOMBRE --coin SÍMBOLO
Añade una moneda al catálogo e imprime su id, o registra la cartera de clave pública CLAVE e
imprime la clave, con las comprobaciones de sus ventanas; la moneda toma entonces precios de
mercado. Ambas crean la base de datos si no existe: una nueva contiene un catálogo de monedas
conocidas (BTC, ETH, ...), así que &apos;add wallet&apos; puede empezar los libros de una de ellas.
  --name NOMBRE   el nombre de la cartera
  --coin SÍMBOLO  la moneda del catálogo que contiene la cartera, por su símbolo (BTC)
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] remove ID
Removes the movement ID (a whole transfer with its fee) and replays what it changes.
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] remove ID
Elimina el movimiento ID (una transferencia entera con su tarifa de red) y recalcula lo que
cambia.
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] prices [--refresh]
One line per coin that takes market prices: symbol, euro price, dollar price,
age of the older of the two, source (tab-separated; &quot;-&quot; when unknown).
  --refresh   ask the market-data service first (progress on standard error)
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] prices [--refresh]
Una línea por moneda que toma precios de mercado: símbolo, precio en euros, precio en dólares,
antigüedad del más antiguo de los dos, origen (separados por tabuladores; &quot;-&quot; si se desconoce).
  --refresh   preguntar antes al servicio de datos de mercado (el progreso, en la salida de
              errores)
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli report [--from DATE] [--to DATE] [--no-balances] [--moves] [--zero-balances]
                          [--taxes] [--output FILE] [--db FILE]
Writes the HTML report from the lots and history lines as the last change left them
(replayed first when something other than Tallvex wrote to the file since).
  --from DATE       first day of the profit period, as YYYY-MM-DD (default today)
  --to DATE         last day of the profit period, as YYYY-MM-DD (default today)
  --no-balances     leave out the wallet balances section
  --moves           list every wallet&apos;s history lines under it
  --zero-balances   show the wallets whose balance is 0 too
  --taxes           add the Spanish tax view (an estimate) of each calendar year of the period,
                    with the tax settings kept in the database
  --output FILE     the report file (default report.html beside the program, or in the
                    data folder when that folder is not writable or is the installed one)
  --db FILE         the database (default myfile.sql3 in the current directory)
</source>
        <translation>Uso: tallvex-cli report [--from FECHA] [--to FECHA] [--no-balances] [--moves] [--zero-balances]
                        [--taxes] [--output ARCHIVO] [--db ARCHIVO]
Escribe el informe HTML a partir de los lotes y las líneas de historial tal como los dejó el
último cambio (recalculados antes si algo distinto de Tallvex ha escrito en el archivo desde
entonces).
  --from FECHA      primer día del periodo de beneficios, como AAAA-MM-DD (por omisión, hoy)
  --to FECHA        último día del periodo de beneficios, como AAAA-MM-DD (por omisión, hoy)
  --no-balances     omitir la sección de saldos de las carteras
  --moves           listar debajo de cada cartera sus líneas de historial
  --zero-balances   mostrar también las carteras con saldo 0
  --taxes           añadir la vista fiscal española (una estimación) de cada año natural del
                    periodo, con la configuración fiscal guardada en la base de datos
  --output ARCHIVO  el archivo del informe (por omisión, report.html junto al programa, o en la
                    carpeta de datos si en esa carpeta no se puede escribir o es la instalada)
  --db ARCHIVO      la base de datos (por omisión, myfile.sql3 en la carpeta actual)
</translation>
    </message>
    <message>
        <source>Usage: tallvex-cli [--db FILE] tax --year YEAR [--scope global|wallet] [--fees leave|dispose]
           [--other-gains YEAR=EUR]... [--other-income YEAR=EUR]... [--prior-loss YEAR=EUR]...
           [--custodial WALLET_KEY]... [--custodian WALLET_KEY=NAME]... [--price SYMBOL=EUR]...
           [--m721-filed YEAR=EUR]...
Replays the movements and prints the Spanish tax view of one year as tab-separated lines: the
gains to declare with one first-in-first-out queue per coin, explained sale by sale. It is an
estimate to prepare the return, not a tax return.
  --year YEAR               the calendar year shown
  --scope global|wallet     one queue per coin across all wallets (default), or one per wallet
  --fees leave|dispose      network fees leave the books at their cost (default), or are
                            disposals valued at the coin&apos;s last price
  --other-gains YEAR=EUR    other gains (or, negative, losses) from transmissions of a year
  --other-income YEAR=EUR   net capital income of a year
  --prior-loss YEAR=EUR     losses of a year before the records, still pending
  --custodial WALLET_KEY    a wallet whose coins a third party keeps abroad
  --custodian KEY=NAME      the same, naming the custodian (for the Modelo 721 lines)
  --price SYMBOL=EUR        the price of one coin on 31 December of YEAR
  --m721-filed YEAR=EUR     the value declared in a Modelo 721 filed for a year
Amounts and filings given more than once for the same year add up. The amounts, marks and prices kept by
the &quot;Taxes (Spain)&quot; window are not read: give them here.
</source>
        <translation>Uso: tallvex-cli [--db ARCHIVO] tax --year AÑO [--scope global|wallet] [--fees leave|dispose]
           [--other-gains AÑO=EUR]... [--other-income AÑO=EUR]... [--prior-loss AÑO=EUR]...
           [--custodial CLAVE_CARTERA]... [--custodian CLAVE_CARTERA=NOMBRE]...
           [--price SÍMBOLO=EUR]... [--m721-filed AÑO=EUR]...
Recalcula los movimientos e imprime la vista fiscal española de un año en líneas separadas por
tabuladores: las ganancias patrimoniales que declarar con una cola FIFO (primera entrada,
primera salida) por moneda, explicadas venta a venta. Es una estimación para preparar la
declaración, no una declaración.
  --year AÑO                   el año natural que se muestra
  --scope global|wallet        una cola por moneda para todas las carteras (por omisión), o
                               una por cartera
  --fees leave|dispose         las tarifas de red salen de los libros a su coste (por
                               omisión), o son transmisiones valoradas al último precio de la moneda
  --other-gains AÑO=EUR        otras ganancias (o, en negativo, pérdidas) patrimoniales por
                               transmisiones de un año
  --other-income AÑO=EUR       rendimientos netos del capital mobiliario de un año
  --prior-loss AÑO=EUR         pérdidas de un año anterior a los registros, aún pendientes
  --custodial CLAVE_CARTERA    una cartera cuyas monedas custodia un tercero en el extranjero
  --custodian CLAVE=NOMBRE     lo mismo, con el nombre del custodio (para las líneas del
                               Modelo 721)
  --price SÍMBOLO=EUR          el precio de una moneda el 31 de diciembre de AÑO
  --m721-filed AÑO=EUR         el valor declarado en un Modelo 721 presentado para un año
Los importes y las presentaciones dados más de una vez para el mismo año se suman. No se leen
los importes, marcas y precios guardados en la ventana &quot;Impuestos (España)&quot;: indíquelos aquí.
</translation>
    </message>
</context>
</TS>
