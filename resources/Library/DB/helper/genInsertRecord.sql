-- Inserts a record with the specified columns & values to the specified table;
-- nothing is inserted when a row of the same key is already stored
INSERT INTO ${TABLE_NAME} ('${COLUMNS_LIST}')
VALUES ('${VALUES_LIST}')
ON CONFLICT DO NOTHING;
