// The English strings table (placeholder).
