-- The records of the catalogue's server roads in MariaDB: kxtest.qm_line_ends (MySQL) and
-- kxtest.qm_line_ends_odbc (ODBC through MariaDB's driver), the same rows.
DROP TABLE IF EXISTS kxtest.qm_line_ends, kxtest.qm_line_ends_odbc;
CREATE TABLE kxtest.qm_line_ends (Code VARCHAR(20) PRIMARY KEY, Name TEXT, Price VARCHAR(20));
INSERT INTO kxtest.qm_line_ends VALUES
 ('K1', 'two\r\nlines here', '12.5'), ('K2', 'Desk\r\nLamp', '30'), ('K3', 'Ink\r\nPen', '2.2'),
 ('K4', 'Main Street\r\nTown', '1'), ('K5', 'one\ntwo', '3'), ('K6', 'one\rtwo', '4'),
 ('K7', 'one<br>two', '5'), ('K8', 'plain', '6'), ('K9', 'a\r\nb\r\nc', '7');
CREATE TABLE kxtest.qm_line_ends_odbc AS SELECT * FROM kxtest.qm_line_ends;
ALTER TABLE kxtest.qm_line_ends_odbc ADD PRIMARY KEY (Code);
