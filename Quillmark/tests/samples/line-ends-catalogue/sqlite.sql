-- The same records in the SQLite database of the data source "kxsqlite" (ODBC, SQLite's driver).
DROP TABLE IF EXISTS qm_line_ends;
CREATE TABLE qm_line_ends (Code TEXT PRIMARY KEY, Name TEXT, Price TEXT);
INSERT INTO qm_line_ends VALUES
 ('K1', 'two' || char(13, 10) || 'lines here', '12.5'), ('K2', 'Desk' || char(13, 10) || 'Lamp', '30'),
 ('K3', 'Ink' || char(13, 10) || 'Pen', '2.2'), ('K4', 'Main Street' || char(13, 10) || 'Town', '1'),
 ('K5', 'one' || char(10) || 'two', '3'), ('K6', 'one' || char(13) || 'two', '4'),
 ('K7', 'one<br>two', '5'), ('K8', 'plain', '6'),
 ('K9', 'a' || char(13, 10) || 'b' || char(13, 10) || 'c', '7');
