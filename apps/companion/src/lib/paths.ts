// Addresses of the client's pages, shared by the router and by the links that lead to them.
export const RESET_PATH = "/repor-palavra-passe";
